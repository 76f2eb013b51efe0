/*
 * Saves the settings and the schedule into a settings folder, either at once or after a change,
 * and retries writes that fail. Reads go to the config and schedule stores, or give defaults when
 * the folder is unusable. start must run before saving as you go: it counts the current settings
 * text as on disk and creates the two DeferredTasks that config_changed and schedule_changed
 * request. Each File keeps the text last written, a pending retry timer and the last error said,
 * and save_when_changed writes only when the text differs. hold stops all pending work until
 * resume.
 */
#include "app/file_saver.h"

#include <QDir>

#include <algorithm>
#include <utility>

#include "base/diagnostics.h"
#include "desktop/private_dir.h"

namespace zelkora {

namespace {

// The default way to remake the folder before a write; reason is filled only on failure, and only
// when given.
bool prepare_folder(const QString& path, QString* reason) {
    const desktop::PrivateDir dir = desktop::prepare_config_dir(path);
    if (!dir.usable && reason) *reason = QStringLiteral("the settings folder %1").arg(dir.reason);
    return dir.usable;
}

}  // namespace

FileSaver::FileSaver(TickScheduler& clock, SettingsFolder folder, config::Builtins builtins, Sources sources)
    : clock_(clock),
      folder_(std::move(folder)),
      builtins_(builtins),
      sources_(std::move(sources)),
      config_store_(folder_.path, std::move(builtins)) {
    // A remake supplied by the caller is kept. The default captures the path by value, not this.
    if (!folder_.remake) {
        folder_.remake = [path = folder_.path](QString* reason) { return prepare_folder(path, reason); };
    }
    // With an unusable folder no schedule store exists, and the schedule methods test for the
    // store itself.
    if (folder_.usable) {
        schedule_store_ = std::make_unique<schedule::ScheduleStore>(
            QDir(folder_.path).filePath(QString::fromLatin1(schedule::kScheduleFileName)));
    }
}

FileSaver::~FileSaver() {
    // Retry timers armed on the shared clock capture this, so they are cancelled here.
    cancel_retry(config_);
    cancel_retry(schedule_);
}

// ---- reading

config::Settings FileSaver::load_config(config::ScreenSize screen, const config::FileExists& file_exists) {
    if (!folder_.usable) return config::default_settings(builtins_, screen);
    return config_store_.load_config(screen, file_exists);
}

config::Settings FileSaver::create_default_config(config::ScreenSize screen,
                                                  const config::FileExists& file_exists) {
    if (!folder_.usable) return config::default_settings(builtins_, screen);
    return config_store_.create_default_config(screen, file_exists);
}

schedule::DeadlineList FileSaver::load_schedule() {
    if (!schedule_store_) return {};
    schedule::DeadlineList entries = schedule_store_->load();
    // Records the loaded text, so an unchanged schedule is not written again at the first save.
    schedule_.on_disk = schedule::serialize_schedule(entries);
    return entries;
}

config::Settings FileSaver::restore_defaults(config::ScreenSize screen, const config::FileExists& file_exists) {
    if (!folder_.usable) return config::default_settings(builtins_, screen);
    QString error;
    // A folder problem is only reported; the store still restores the defaults.
    if (!folder_ready(config_file(), &error)) base::say(error);
    return config_store_.restore_defaults(screen, file_exists);
}

// ---- as you go

void FileSaver::start(std::int64_t last_time_remaining) {
    saved_time_remaining_ = last_time_remaining;
    time_saved_at_ms_ = clock_.now_ms();
    take_time_ = false;
    // Counts the current settings as on disk, so nothing is written until they change.
    config_.on_disk = config_text();
    // Without a usable folder no task is made, so config_changed, schedule_changed and counting do
    // nothing.
    if (!folder_.usable) return;
    config_.write_later = std::make_unique<DeferredTask>(clock_, kSaveDelayMs, [this] { save_config_when_changed(); });
    schedule_.write_later =
        std::make_unique<DeferredTask>(clock_, kSaveDelayMs, [this] { save_schedule_when_changed(); });
}

void FileSaver::config_changed() {
    // Ignored while held and before start.
    if (config_.write_later && !held_) config_.write_later->request();
}

void FileSaver::schedule_changed() {
    if (schedule_.write_later && !held_) schedule_.write_later->request();
}

void FileSaver::counting() {
    if (!config_.write_later) return;  // not saving as you go (yet)
    const std::int64_t now_ms = clock_.now_ms();
    // The time remaining is taken at most once per kTimeSaveIntervalMs; between those, counting
    // requests no save.
    if (now_ms - time_saved_at_ms_ < kTimeSaveIntervalMs) return;
    time_saved_at_ms_ = now_ms;
    take_time_ = true;
    config_changed();
}

void FileSaver::count_config_as_saved() {
    // Drops the pending save and counts the current text as on disk, so the next comparison finds
    // nothing new.
    if (config_.write_later) config_.write_later->cancel();
    config_.on_disk = config_text();
}

void FileSaver::hold() {
    held_ = true;
    if (config_.write_later) config_.write_later->cancel();
    if (schedule_.write_later) schedule_.write_later->cancel();
    // Retries are cancelled too, and their callback also checks held_, so nothing is written until
    // resume.
    cancel_retry(config_);
    cancel_retry(schedule_);
}

// Pending saves are not rerun here; the next change or counting requests them again.
void FileSaver::resume() { held_ = false; }

std::string FileSaver::config_text() const {
    return config::saved_config_text(sources_.config(saved_time_remaining_));
}

void FileSaver::save_config_when_changed() {
    // The live time remaining is read only when counting asked for it; other changes save the
    // stored value.
    if (take_time_) {
        saved_time_remaining_ = sources_.time_remaining();
        take_time_ = false;
    }
    save_when_changed(config_, config_text(), &FileSaver::write_config);
}

void FileSaver::save_schedule_when_changed() {
    save_when_changed(schedule_, schedule::serialize_schedule(sources_.schedule()), &FileSaver::write_schedule);
}

void FileSaver::save_when_changed(File& file, const std::string& text, Writer write) {
    cancel_retry(file);
    // Unchanged text resets the backoff, so a later failure starts again at kFirstRetryMs.
    if (text == file.on_disk) {
        file.retry_ms = 0;
        return;
    }
    QString error;
    if (succeeded((this->*write)(text, &error))) {
        file.said.clear();
        file.retry_ms = 0;
        return;
    }
    // Tried again on a timer until it goes in (the disk may have room again,
    // the folder may be ours again), less often each time; a change meanwhile
    // tries at once.
    file.retry_ms = file.retry_ms == 0 ? kFirstRetryMs : std::min(2 * file.retry_ms, kLongestRetryMs);
    // Only a flag is captured, not the File reference; the callback looks up the member itself.
    const bool is_config = &file == &config_;
    file.retry = clock_.arm(clock_.now_ms() + file.retry_ms, [this, is_config] {
        File& f = is_config ? config_ : schedule_;
        // Cleared first, so that the save below finds no retry to cancel and can arm a new one.
        f.retry.reset();
        if (held_) return;
        if (is_config)
            save_config_when_changed();
        else
            save_schedule_when_changed();
    });
    // Said once per reason.
    if (error == file.said) return;
    file.said = error;
    base::say(QStringLiteral("cannot save %1").arg(error));
}

void FileSaver::cancel_retry(File& file) {
    if (file.retry) clock_.cancel(*file.retry);
    file.retry.reset();
}

// ---- now

bool FileSaver::folder_ready(const QString& file, QString* error) {
    QString reason;
    // Every write first calls remake, so a folder removed after start is made again.
    if (folder_.remake(&reason)) return true;
    if (error) *error = QStringLiteral("%1: %2").arg(file, reason);
    return false;
}

FileSaver::Outcome FileSaver::write_config(const std::string& text, QString* error) {
    const QString file = config_file();
    if (!folder_.usable) {
        if (error) *error = QStringLiteral("%1: the settings folder %2 may not be used").arg(file, folder_.path);
        return Outcome::NotKept;
    }
    // A config path the store left in place, as not a file, is never written over.
    if (config_store_.left_in_place()) {
        if (error) *error = QStringLiteral("%1: not a file; left in place").arg(file);
        return Outcome::NotKept;
    }
    if (!folder_ready(file, error)) return Outcome::FolderFailed;
    QString reason;
    if (!config_store_.save_serialized(text, &reason)) {
        if (error) *error = QStringLiteral("%1: %2").arg(file, reason);
        return Outcome::WriteFailed;
    }
    // on_disk changes only after a successful write, so text that failed is still seen as changed.
    config_.on_disk = text;
    return Outcome::Written;
}

FileSaver::Outcome FileSaver::write_schedule(const std::string& text, QString* error) {
    if (!schedule_store_) return Outcome::NotKept;
    const QString file = schedule_store_->path();
    if (schedule_store_->left_in_place()) {
        if (error) *error = QStringLiteral("%1: not a file; left in place").arg(file);
        return Outcome::NotKept;
    }
    if (!folder_ready(file, error)) return Outcome::FolderFailed;
    QString reason;
    if (!schedule_store_->save_serialized(text, &reason)) {
        if (error) *error = QStringLiteral("%1: %2").arg(file, reason);
        return Outcome::WriteFailed;
    }
    schedule_.on_disk = text;
    return Outcome::Written;
}

FileSaver::Outcome FileSaver::save_config(QString* error) {
    // An immediate save reads the live time remaining and restarts the interval that counting
    // measures.
    saved_time_remaining_ = sources_.time_remaining();
    time_saved_at_ms_ = clock_.now_ms();
    take_time_ = false;
    return write_config(config_text(), error);
}

FileSaver::Outcome FileSaver::save_schedule(QString* error) {
    return write_schedule(schedule::serialize_schedule(sources_.schedule()), error);
}

void FileSaver::save_all() {
    if (held_) return;
    QString error;
    // The schedule is saved even when the settings fail.
    if (!succeeded(save_config(&error))) base::say(QStringLiteral("cannot save %1").arg(error));
    if (!succeeded(save_schedule(&error))) base::say(QStringLiteral("cannot save %1").arg(error));
}

}  // namespace zelkora
