#pragma once

#include <QString>

#include <optional>

#include "config/config.h"

namespace zelkora::config {

// The folder and file side of the configuration: CONFIG_DIR checks, reading,
// fresh default files, atomic saves.
class ConfigStore {
public:
    // `config_dir` is CONFIG_DIR; `usable` is false when the folder may not be
    // used (cannot be created, a symbolic link, or another user's): then nothing
    // is read or written and every value stays at its default.
    ConfigStore(QString config_dir, bool usable, Builtins builtins);

    QString config_file() const;
    bool usable() const { return usable_; }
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

    // restore_defaults, file side: deletes CONFIG_FILE, writes and loads the
    // fresh default file.
    Settings restore_defaults(ScreenSize screen, const FileExists& file_exists);

private:
    QString dir_;
    bool usable_;
    Builtins builtins_;
};

// Writes `data` to `path` atomically (temporary file beside it, then rename).
bool write_file_atomically(const QString& path, const QByteArray& data, QString* error = nullptr);

// CONFIG_DIR: the system temporary folder (TMPDIR on Unix) joined with "Zelkora".
QString config_dir_path();

// The temporary folder on Unix: TMPDIR as given, made absolute against `cwd`
// and created with its parents; /tmp when TMPDIR is empty or cannot be made.
QString temp_dir_from(const QString& tmpdir, const QString& cwd);

// resource_path: the resource folder found at start-up (beside the executable,
// then the installed share folder), else the current working directory.
QString resource_path(const QString& name);

// The rule behind resource_path, apart for testing: `app_dir`/resources when it
// exists (build tree), else `app_dir`/../share/zelkora (installed), else `cwd`.
QString choose_resource_dir(const QString& app_dir, const QString& cwd);

}  // namespace zelkora::config
