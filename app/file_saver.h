#pragma once

// Saving: the configuration file and the schedule file of the settings
// folder, kept in step with the program while it runs, written whole at the
// desktop's checkpoint and at exit. They are read through it at start-up too,
// since saving starts from what they hold.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "config/config.h"
#include "config/config_store.h"
#include "schedule/entry.h"
#include "schedule/schedule_file.h"
#include "timer/deferred_task.h"
#include "timer/tick_scheduler.h"

namespace zelkora {

// CONFIG_DIR as start-up found it.
struct SettingsFolder {
    QString path;
    // False when start-up refused the folder (it could not be made, is a
    // link, or is another user's): then nothing is read there or written.
    bool usable = true;
    // Makes the folder again, with the start-up checks, before each write (it
    // may have been deleted meanwhile); false with the reason when it may not
    // be used. Empty: desktop::prepare_config_dir.
    std::function<bool(QString* reason)> remake;
};

// Each change is in its file soon after it is made, so that a crash or a
// power cut costs at most that much: the first change arms one write
// kSaveDelayMs later (a burst of changes rides along), and a file is written
// only when its text differs from what it holds. The remaining time goes into
// the configuration at most once per kTimeSaveIntervalMs while counting. A
// write that fails is said once per reason and tried again: kFirstRetryMs
// later, then at twice the wait each time up to kLongestRetryMs, until it goes
// in; a change meanwhile, and the exit, try at once.
class FileSaver {
public:
    static constexpr std::int64_t kSaveDelayMs = 1000;
    static constexpr std::int64_t kTimeSaveIntervalMs = 60000;
    static constexpr std::int64_t kFirstRetryMs = 2000;
    static constexpr std::int64_t kLongestRetryMs = 60000;

    // What the files are written from, asked at the moment of writing.
    struct Sources {
        // The configuration as it stands, with this remaining time.
        std::function<config::SavedState(std::int64_t time_remaining)> config;
        std::function<std::int64_t()> time_remaining;  // as counted now
        std::function<const schedule::DeadlineList&()> schedule;
    };

    FileSaver(TickScheduler& clock, SettingsFolder folder, config::Builtins builtins, Sources sources);
    ~FileSaver();
    FileSaver(const FileSaver&) = delete;
    FileSaver& operator=(const FileSaver&) = delete;

    QString config_file() const { return config_store_.config_file(); }

    // ---- reading (every value at its default, or no entry, when the folder is refused)
    config::Settings load_config(config::ScreenSize screen, const config::FileExists& file_exists);
    config::Settings create_default_config(config::ScreenSize screen, const config::FileExists& file_exists);
    schedule::DeadlineList load_schedule();
    // A first start's fresh configuration file is synced to the disk after
    // the window's first frame rather than before: defer_fresh_sync() before
    // load_config, then sync_fresh_file().
    void defer_fresh_sync() { config_store_.defer_fresh_sync(); }
    void sync_fresh_file() { config_store_.sync_fresh_file(); }
    // The file side of restoring the defaults: the folder made again, the
    // fresh file written and read.
    config::Settings restore_defaults(config::ScreenSize screen, const config::FileExists& file_exists);

    // ---- as you go
    // Starts saving as you go from what the files hold now, the configuration
    // with this remaining time: what happened before is no change.
    void start(std::int64_t last_time_remaining);
    void config_changed();
    void schedule_changed();
    // A second was counted.
    void counting();
    // What the program holds now is what the configuration file counts as
    // holding: the fresh file of restored defaults stays until the next change.
    void count_config_as_saved();
    // No write as you go (nor at the checkpoint) until resume(): the exit
    // sequence writes everything itself.
    void hold();
    void resume();

    // ---- now
    enum class Outcome {
        Written,
        NotKept,       // the folder is refused: nothing is kept there, nothing was tried
        FolderFailed,  // the folder could not be made again, or is no longer ours
        WriteFailed,   // the file could not be replaced (the old one is whole)
    };
    // Written, or nothing to keep: a refused folder fails nothing.
    static bool succeeded(Outcome outcome) { return outcome == Outcome::Written || outcome == Outcome::NotKept; }
    // Each writes its file as things are now; `error` gets "file: reason"
    // unless it is Written.
    Outcome save_config(QString* error);
    Outcome save_schedule(QString* error);
    // The desktop's checkpoint: both files now, each failure on the output.
    void save_all();

private:
    struct File {
        std::unique_ptr<DeferredTask> write_later;  // none until start(), and for a refused folder
        std::string on_disk;                        // the text the file holds, as far as we know
        QString said;                               // the last failure said on the output
        std::optional<TickScheduler::Handle> retry;  // after a failure, until the write goes in
        std::int64_t retry_ms = 0;                   // the wait before the next try
    };

    std::string config_text() const;
    bool folder_ready(const QString& file, QString* error);
    Outcome write_config(const std::string& text, QString* error);
    Outcome write_schedule(const std::string& text, QString* error);
    void save_config_when_changed();
    void save_schedule_when_changed();
    // Writes `text` when the file holds another; a failure is said once per
    // reason, and tried again on a timer (see above).
    using Writer = Outcome (FileSaver::*)(const std::string& text, QString* error);
    void save_when_changed(File& file, const std::string& text, Writer write);
    void cancel_retry(File& file);

    TickScheduler& clock_;
    SettingsFolder folder_;
    config::Builtins builtins_;
    Sources sources_;
    config::ConfigStore config_store_;
    std::unique_ptr<schedule::ScheduleStore> schedule_store_;  // none for a refused folder
    File config_;
    File schedule_;
    bool held_ = false;
    std::int64_t saved_time_remaining_ = 0;  // last_time_remaining of the saves as you go
    std::int64_t time_saved_at_ms_ = 0;
    bool take_time_ = false;  // the next save takes the time afresh
};

}  // namespace zelkora
