#include "config/config_store.h"

#include "config/atomic_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <utility>

namespace zelkora::config {

namespace {

// Far beyond anything we write; a bigger file was not written by us.
constexpr qint64 kMaxConfigBytes = 16 * 1024 * 1024;

void diagnostic(const QString& line) {
    std::printf("%s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

std::optional<QByteArray> read_whole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxConfigBytes) {
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes;
}

QString resource_dir() {
    // Without an application object there is no executable folder to ask.
    if (QCoreApplication::instance() == nullptr) {
        return QDir::currentPath();
    }
    static const QString dir = choose_resource_dir(QCoreApplication::applicationDirPath(), QDir::currentPath());
    return dir;
}

}  // namespace

ConfigStore::ConfigStore(QString config_dir, bool usable, Builtins builtins)
    : dir_(std::move(config_dir)), usable_(usable), builtins_(std::move(builtins)) {}

QString ConfigStore::config_file() const { return QDir(dir_).filePath(QString::fromLatin1(kConfigFileName)); }

Settings ConfigStore::load_config(ScreenSize screen, const FileExists& file_exists) {
    if (!usable_) {
        return default_settings(builtins_, screen);
    }
    const QString path = config_file();
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        return create_default_config(screen, file_exists);
    }
    if (const auto bytes = read_whole(path)) {
        if (auto settings = parse_config(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())),
                                         builtins_, screen, file_exists)) {
            return *std::move(settings);
        }
    }
    // Keep the unreadable file for whoever wants to look at it, then start
    // over from a fresh one.
    const QString backup = path + QStringLiteral(".bak");
    if (info.isFile()) {
        QFile::remove(backup);
        if (QFile::rename(path, backup)) {
            diagnostic(QStringLiteral("Zelkora: unreadable configuration file kept as %1").arg(backup));
        }
    }
    return create_default_config(screen, file_exists);
}

Settings ConfigStore::create_default_config(ScreenSize screen, const FileExists& file_exists) {
    if (!usable_) {
        return default_settings(builtins_, screen);
    }
    const std::string text = fresh_config_text(builtins_);
    QString error;
    if (!write_file_atomically(config_file(), QByteArray::fromStdString(text), &error)) {
        diagnostic(QStringLiteral("Zelkora: cannot write %1 (%2); running with default settings")
                       .arg(config_file(), error));
        return default_settings(builtins_, screen);
    }
    // Read back what we just wrote from memory: reading the file again could
    // fail the same way and send us round in circles.
    return parse_config(text, builtins_, screen, file_exists).value_or(default_settings(builtins_, screen));
}

bool ConfigStore::save_config(const SavedState& state, QString* error) {
    return save_serialized(saved_config_text(state), error);
}

bool ConfigStore::save_serialized(const std::string& text, QString* error) {
    if (!usable_) {
        if (error != nullptr) {
            *error = QStringLiteral("the settings folder %1 may not be used").arg(dir_);
        }
        return false;
    }
    return write_file_atomically(config_file(), QByteArray::fromStdString(text), error);
}

Settings ConfigStore::restore_defaults(ScreenSize screen, const FileExists& file_exists) {
    if (!usable_) {
        return default_settings(builtins_, screen);
    }
    QFile::remove(config_file());
    return create_default_config(screen, file_exists);
}

QString temp_dir_from(const QString& tmpdir, const QString& cwd) {
    if (tmpdir.isEmpty()) {
        return QStringLiteral("/tmp");
    }
    // Not Qt's own answer: it is empty for a folder that does not exist.
    return QDir::cleanPath(QDir(cwd).absoluteFilePath(tmpdir));
}

QString config_home_from(const QString& reported, const QString& home) {
    if (!reported.isEmpty() && QDir::isAbsolutePath(reported)) {
        return QDir::cleanPath(reported);
    }
    return QDir(home).filePath(QStringLiteral(".config"));
}

QString config_dir_for(Platform platform, const QString& temp_dir, const QString& config_home) {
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
