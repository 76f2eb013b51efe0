/*
 * Reads one settings file whole into a SettingsFileRead, with a status of Missing, Read, NotAFile,
 * TooBig or Unreadable. The Windows version checks the path with QFileInfo and then reads it
 * through QFile. Elsewhere the file is opened first without blocking, and fstat then classifies
 * the opened descriptor, so the checks and the read concern the same object. Bytes are returned
 * only with Read; every other status except Missing carries a reason text.
 */
#include "config/settings_file.h"

#include <QFile>
#include <QFileInfo>

#include "base/diagnostics.h"

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace zelkora::config {

namespace {

// For example, "17000000 bytes".
QString size_text(qint64 bytes) { return QStringLiteral("%1 bytes").arg(bytes); }

#ifndef Q_OS_WIN
// The words that follow "is" in load_config's message about something that is not a file.
QString kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return QStringLiteral("a folder");
    if (S_ISFIFO(mode)) return QStringLiteral("a FIFO");
    if (S_ISSOCK(mode)) return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("a device");
    return QStringLiteral("not a regular file");
}
#endif

}  // namespace

#ifdef Q_OS_WIN

SettingsFileRead read_settings_file(const QString& path, qint64 max_bytes) {
    SettingsFileRead result;
    const QFileInfo info(path);
    // A result built by default already says Missing.
    if (!info.exists()) return result;
    if (!info.isFile()) {
        result.status = SettingsFileRead::Status::NotAFile;
        result.reason = info.isDir() ? QStringLiteral("a folder") : QStringLiteral("not a regular file");
        return result;
    }
    if (info.size() > max_bytes) {
        result.status = SettingsFileRead::Status::TooBig;
        result.reason = size_text(info.size());
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = SettingsFileRead::Status::Unreadable;
        result.reason = file.errorString();
        return result;
    }
    // At most one byte over the limit is read. A file that has grown past the limit since the size
    // check then shows as too long and is reported as Unreadable.
    result.bytes = file.read(max_bytes + 1);
    result.status = file.error() == QFileDevice::NoError && result.bytes.size() <= max_bytes
                        ? SettingsFileRead::Status::Read
                        : SettingsFileRead::Status::Unreadable;
    if (result.status != SettingsFileRead::Status::Read) result.reason = file.errorString();
    return result;
}

#else

SettingsFileRead read_settings_file(const QString& path, qint64 max_bytes) {
    SettingsFileRead result;
    const QByteArray native = QFile::encodeName(path);
    // Non-blocking: a FIFO opens at once, and is then seen for what it is.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Open follows links, so a link to nothing also lands here as Missing.
        if (errno == ENOENT) return result;
        result.status = SettingsFileRead::Status::Unreadable;
        result.reason = base::system_reason(errno);
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result.status = SettingsFileRead::Status::Unreadable;
        result.reason = base::system_reason(errno);
    } else if (!S_ISREG(st.st_mode)) {
        result.status = SettingsFileRead::Status::NotAFile;
        result.reason = kind_of(st.st_mode);
    } else if (st.st_size > max_bytes) {
        result.status = SettingsFileRead::Status::TooBig;
        result.reason = size_text(st.st_size);
    } else {
        result.status = SettingsFileRead::Status::Read;
        result.bytes.reserve(static_cast<qsizetype>(st.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            // A read cut short by a signal is simply tried again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result.status = SettingsFileRead::Status::Unreadable;
                result.reason = base::system_reason(errno);
                break;
            }
            // End of file: the status stays Read.
            if (n == 0) break;
            result.bytes.append(buffer, n);
            // A file that grows while we read is read up to the limit only.
            if (result.bytes.size() > max_bytes) {
                result.status = SettingsFileRead::Status::TooBig;
                result.reason = size_text(result.bytes.size());
                break;
            }
        }
        // Partial data is never handed out with a failure status.
        if (result.status != SettingsFileRead::Status::Read) result.bytes.clear();
    }
    ::close(fd);
    return result;
}

#endif

}  // namespace zelkora::config
