/*
 * ConfigStore turns the configuration folder into Settings: it reads the file with
 * read_settings_file, parses it with parse_config, and writes a fresh default file when the file
 * is missing, too big, unreadable or not JSON. Before that fresh file is written, an unusable
 * regular file is renamed to .bak. Something that is not a file under the file's name sets
 * left_in_place_, and from then on every save and restore leaves the path alone. A caller that
 * calls defer_fresh_sync() before load_config gets a missing file written unsynced and must call
 * sync_fresh_file() later. The free functions derive the configuration folder from the platform,
 * TMPDIR and the XDG configuration home, and find the resource folder next to the executable.
 */
#include "config/config_store.h"

#include "config/atomic_file.h"
#include "config/settings_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

#include "base/diagnostics.h"

namespace zelkora::config {

namespace {

// Far beyond anything we write; a bigger file was not written by us.
constexpr qint64 kMaxConfigBytes = 16 * 1024 * 1024;

// The folder is computed on the first call made while an application object exists and then kept
// for the whole process, so a later change of working directory does not move it.
QString resource_dir() {
    // Without an application object there is no executable folder to ask.
    if (QCoreApplication::instance() == nullptr) {
        // Not cached: a later call made with an application object still finds the real folder.
        return QDir::currentPath();
    }
    static const QString dir = choose_resource_dir(QCoreApplication::applicationDirPath(), QDir::currentPath());
    return dir;
}

}  // namespace

ConfigStore::ConfigStore(QString config_dir, Builtins builtins)
    : dir_(std::move(config_dir)), builtins_(std::move(builtins)) {}

QString ConfigStore::config_file() const { return QDir(dir_).filePath(QString::fromLatin1(kConfigFileName)); }

Settings ConfigStore::load_config(ScreenSize screen, const FileExists& file_exists) {
    const QString path = config_file();
    const QFileInfo info(path);
    const SettingsFileRead read = read_settings_file(path, kMaxConfigBytes);
    switch (read.status) {
        case SettingsFileRead::Status::Missing:
            // A link to nothing reads as Missing. It skips the deferred write and goes below,
            // where isFile follows the link, finds nothing and renames nothing, and a synced fresh
            // file is written.
            if (info.isSymLink()) break;
            if (defer_fresh_sync_) {
                // Tells sync_fresh_file that there is a sync still owed.
                fresh_unsynced_ = true;
                return write_default_config(screen, file_exists, FileSteps::unsynced());
            }
            return create_default_config(screen, file_exists);
        case SettingsFileRead::Status::NotAFile:
            // Not ours to replace, nor to read: it stays as it is.
            left_in_place_ = true;
            base::say(QStringLiteral(
                          "%1 is %2, not a file; left in place, running with default settings, which are "
                          "not saved")
                          .arg(path, read.reason));
            return default_settings(builtins_, screen);
        case SettingsFileRead::Status::Read:
            if (auto settings = parse_config(
                    std::string_view(read.bytes.constData(), static_cast<std::size_t>(read.bytes.size())),
                    builtins_, screen, file_exists)) {
                return *std::move(settings);
            }
            // parse_config gives nothing only for text that is not JSON or nests too deep; such a
            // file is backed up like an unreadable one.
            break;
        case SettingsFileRead::Status::TooBig:
        case SettingsFileRead::Status::Unreadable:
            break;
    }
    // Keep the unreadable file for whoever wants to look at it, then start
    // over from a fresh one.
    const QString backup = path + QStringLiteral(".bak");
    // Only a regular file, or a link to one, is kept. Any older backup is removed first, because
    // QFile::rename does not replace an existing target. A failed rename prints nothing, and the
    // fresh file is written anyway.
    if (info.isFile()) {
        QFile::remove(backup);
        if (QFile::rename(path, backup)) {
            base::say(QStringLiteral("unreadable configuration file kept as %1").arg(backup));
        }
    }
    return create_default_config(screen, file_exists);
}

Settings ConfigStore::create_default_config(ScreenSize screen, const FileExists& file_exists) {
    // The normal, synced write steps.
    return write_default_config(screen, file_exists, FileSteps::system());
}

void ConfigStore::sync_fresh_file() {
    if (!fresh_unsynced_) return;
    // The flag is cleared before the sync, so a second call does nothing.
    fresh_unsynced_ = false;
    sync_file(config_file());
}

Settings ConfigStore::write_default_config(ScreenSize screen, const FileExists& file_exists,
                                           const FileSteps& steps) {
    const std::string text = fresh_config_text(builtins_);
    QString error;
    // On failure nothing is parsed and the built-in defaults are returned, so the program still
    // starts.
    if (!write_file_atomically(config_file(), QByteArray::fromStdString(text), &error, steps)) {
        base::say(QStringLiteral("cannot write %1 (%2); running with default settings").arg(config_file(), error));
        return default_settings(builtins_, screen);
    }
    // Read back what we just wrote from memory: reading the file again could
    // fail the same way and send us round in circles.
    return parse_config(text, builtins_, screen, file_exists).value_or(default_settings(builtins_, screen));
}

bool ConfigStore::save_config(const SavedState& state, QString* error) {
    // Routed through save_serialized so that both kinds of save share the left-in-place guard.
    return save_serialized(saved_config_text(state), error);
}

bool ConfigStore::save_serialized(const std::string& text, QString* error) {
    if (left_in_place_) {
        if (error) *error = QStringLiteral("not a file; left in place");
        return false;
    }
    return write_file_atomically(config_file(), QByteArray::fromStdString(text), error);
}

Settings ConfigStore::restore_defaults(ScreenSize screen, const FileExists& file_exists) {
    if (left_in_place_) return default_settings(builtins_, screen);
    // The result of the removal is not checked; the fresh write that follows covers the path
    // either way.
    QFile::remove(config_file());
    return create_default_config(screen, file_exists);
}

// For example, TMPDIR "tmp/x" with cwd "/home/a" gives "/home/a/tmp/x", and "/var/tmp/" gives
// "/var/tmp".
QString temp_dir_from(const QString& tmpdir, const QString& cwd) {
    if (tmpdir.isEmpty()) {
        return QStringLiteral("/tmp");
    }
    // Not Qt's own answer: it is empty for a folder that does not exist.
    return QDir::cleanPath(QDir(cwd).absoluteFilePath(tmpdir));
}

QString config_home_from(const QString& reported, const QString& home) {
    // Both an empty report and a relative one, such as "cfg", fall back to `home`/.config.
    if (!reported.isEmpty() && QDir::isAbsolutePath(reported)) {
        return QDir::cleanPath(reported);
    }
    return QDir(home).filePath(QStringLiteral(".config"));
}

QString config_dir_for(Platform platform, const QString& temp_dir, const QString& config_home) {
    // config_home is used only here, and temp_dir only on the other branch.
    if (platform == Platform::Unix) return QDir(config_home).filePath(QStringLiteral("Zelkora"));
    // The temporary folder's rule, on this system's terms.
    return QDir::toNativeSeparators(QDir(temp_dir).filePath(QStringLiteral("Zelkora")));
}

namespace {

QString temp_dir() {
#ifdef Q_OS_WIN
    return QDir::tempPath();
#else
    return temp_dir_from(qEnvironmentVariable("TMPDIR"), QDir::currentPath());
#endif
}

}  // namespace

QString config_dir_path() {
#ifdef Q_OS_WIN
    // No configuration home is needed here: the Windows rule uses only the temporary folder.
    return config_dir_for(Platform::Windows, temp_dir(), QString());
#else
    const QString home = config_home_from(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), QDir::homePath());
    return config_dir_for(Platform::Unix, temp_dir(), home);
#endif
}

QString legacy_config_dir_path() {
    // Where every platform kept it before: the temporary folder.
    return config_dir_for(Platform::Windows, temp_dir(), QString());
}

// For example, "/usr/bin" without a resources folder but with "/usr/share/zelkora" gives
// "/usr/share/zelkora"; with neither it gives `cwd` made absolute.
QString choose_resource_dir(const QString& app_dir, const QString& cwd) {
    if (!app_dir.isEmpty()) {
        const QDir app(app_dir);
        const QFileInfo beside(app.filePath(QStringLiteral("resources")));
        if (beside.isDir()) {
            return beside.absoluteFilePath();
        }
        // canonical, so "bin/.." means what the file system means by it
        const QFileInfo installed(app.filePath(QStringLiteral("../share/zelkora")));
        if (installed.isDir()) {
            return installed.canonicalFilePath();
        }
    }
    return QDir(cwd).absolutePath();
}

QString resource_path(const QString& name) {
    return QDir::toNativeSeparators(QDir(resource_dir()).filePath(name));
}

}  // namespace zelkora::config
