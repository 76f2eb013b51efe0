#pragma once

#include <QString>

#include <optional>

#include "config/atomic_file.h"
#include "config/config.h"

namespace zelkora::config {

// The folder and file side of the configuration: CONFIG_DIR checks, reading,
// fresh default files, atomic saves.
class ConfigStore {
public:
    // `config_dir` is CONFIG_DIR, checked by the caller (FileSaver does not
    // come here for a folder that may not be used).
    ConfigStore(QString config_dir, Builtins builtins);

    QString config_file() const;
    const Builtins& builtins() const { return builtins_; }

    // load_config: reads CONFIG_FILE; writes the fresh default file first when
    // the file is missing, and when it cannot be read or parsed (the unreadable
    // file is kept as Zelkora_config.json.bak first). Never fails: on any
    // trouble it prints one diagnostic line and returns the defaults.
    Settings load_config(ScreenSize screen, const FileExists& file_exists);

    // create_default_config: writes the fresh default file over CONFIG_FILE and
    // loads it. Returns the loaded settings.
    Settings create_default_config(ScreenSize screen, const FileExists& file_exists);

    // save_config: writes the saved layout atomically. Returns false with an
    // error text on failure (the previous file is kept whole).
    bool save_config(const SavedState& state, QString* error = nullptr);
    // The same for a text saved_config_text already made.
    bool save_serialized(const std::string& text, QString* error = nullptr);

    // restore_defaults, file side: deletes CONFIG_FILE, writes and loads the
    // fresh default file.
    Settings restore_defaults(ScreenSize screen, const FileExists& file_exists);

    // load_config found something other than a file under the file's name (a
    // FIFO, a folder, a device): it is left in place, neither read nor
    // replaced, and the defaults are used.
    bool left_in_place() const { return left_in_place_; }

    // A first start shows its window without waiting for the disk: with the
    // fresh file's sync deferred, load_config writes a missing file whole and
    // in place but unsynced, and sync_fresh_file() syncs it later.
    void defer_fresh_sync() { defer_fresh_sync_ = true; }
    void sync_fresh_file();

private:
    Settings write_default_config(ScreenSize screen, const FileExists& file_exists, const FileSteps& steps);

    QString dir_;
    Builtins builtins_;
    bool left_in_place_ = false;
    bool defer_fresh_sync_ = false;
    bool fresh_unsynced_ = false;
};

// The two kinds of platform for where CONFIG_DIR lives.
enum class Platform { Windows, Unix };

// CONFIG_DIR: on Windows the temporary folder joined with "Zelkora" (as it
// always was); elsewhere the user's configuration folder joined with
// "Zelkora", since the temporary folder is emptied at boot there.
QString config_dir_for(Platform platform, const QString& temp_dir, const QString& config_home);

// CONFIG_DIR of this platform and user.
QString config_dir_path();

// Where earlier versions kept the settings on this platform: the temporary
// folder joined with "Zelkora" (the same as CONFIG_DIR on Windows). Nothing
// is created.
QString legacy_config_dir_path();

// The temporary folder on Unix: TMPDIR as given, made absolute against `cwd`;
// /tmp when TMPDIR is empty.
QString temp_dir_from(const QString& tmpdir, const QString& cwd);

// The user's configuration folder on Unix: what the toolkit reports
// ($XDG_CONFIG_HOME, else ~/.config), but never a relative path, which the
// XDG rules say to ignore: `home`/.config then.
QString config_home_from(const QString& reported, const QString& home);

// resource_path: the resource folder found at start-up (beside the executable,
// then the installed share folder), else the current working directory.
QString resource_path(const QString& name);

// The rule behind resource_path, apart for testing: `app_dir`/resources when it
// exists (build tree), else `app_dir`/../share/zelkora (installed), else `cwd`.
QString choose_resource_dir(const QString& app_dir, const QString& cwd);

}  // namespace zelkora::config
