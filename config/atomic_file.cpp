#include "config/atomic_file.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "base/diagnostics.h"
#endif

namespace zelkora::config {

#ifdef Q_OS_WIN

FileSteps FileSteps::system() { return {}; }
FileSteps FileSteps::unsynced() { return {}; }
void sync_file(const QString&) {}

bool write_file_atomically(const QString& path, const QByteArray& data, QString* error, const FileSteps&) {
    QSaveFile file(path);
    // Unbuffered, so that a write that fails part-way is seen here and not
    // lost in a buffer that commit() flushes without looking.
    const bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
                    file.write(data) == data.size() && file.commit();
    if (!ok) {
        if (error != nullptr) *error = file.errorString();
        file.cancelWriting();
    }
    return ok;
}

#else

namespace {

// So that the new name survives a power cut too. Not every file system can
// sync a folder; the file itself is in place by now either way.
void sync_folder_of(const QByteArray& file) {
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(file)).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A name no other write of this folder uses at the same moment: the process,
// the time and a count. (Only this user may write in the folder, and the new
// file is made with O_EXCL: it need not be hard to guess.)
quint64 temporary_suffix() {
    static std::atomic<quint32> count{0};
    const auto now = static_cast<quint64>(std::chrono::steady_clock::now().time_since_epoch().count());
    return (static_cast<quint64>(::getpid()) << 40) ^ (now << 8) ^ count.fetch_add(1);
}

bool fail(QString* error, int err) {
    if (error != nullptr) *error = base::system_reason(err);
    return false;
}

}  // namespace

FileSteps FileSteps::system() {
    FileSteps s;
    s.create = [](const QByteArray& path) {
        return ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    };
    s.write = [](int fd, const char* data, std::size_t size) {
        return static_cast<long>(::write(fd, data, size));
    };
    s.sync = [](int fd) { return ::fsync(fd); };
    s.close = [](int fd) { return ::close(fd); };
    s.rename = [](const QByteArray& from, const QByteArray& to) {
        return ::rename(from.constData(), to.constData());
    };
    s.sync_folder = sync_folder_of;
    return s;
}

FileSteps FileSteps::unsynced() {
    FileSteps s = system();
    s.sync = [](int) { return 0; };
    s.sync_folder = [](const QByteArray&) {};
    return s;
}

void sync_file(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
    sync_folder_of(name);
}

bool write_file_atomically(const QString& path, const QByteArray& data, QString* error,
                           const FileSteps& steps) {
    const QByteArray target = QFile::encodeName(path);
    struct stat old {};
    const bool replacing = ::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode);

    // A new name beside the old file, so that the rename stays on one file system.
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = target + ".tmp-" + QByteArray::number(temporary_suffix(), 16);
        fd = steps.create(temp);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail(error, errno);

    const auto abandon = [&](int err) {
        if (fd >= 0) steps.close(fd);
        ::unlink(temp.constData());
        return fail(error, err);
    };
    if (replacing) ::fchmod(fd, old.st_mode & 07777);  // whoever could read it before still can

    const char* next = data.constData();
    std::size_t left = static_cast<std::size_t>(data.size());
    while (left > 0) {
        const long n = steps.write(fd, next, left);
        if (n < 0 && errno == EINTR) continue;
        // A regular file that takes nothing is full.
        if (n <= 0) return abandon(n == 0 ? ENOSPC : errno);
        next += n;
        left -= static_cast<std::size_t>(n);
    }
    if (steps.sync(fd) != 0) return abandon(errno);
    const int closed = steps.close(fd);
    const int close_errno = errno;
    fd = -1;
    // EINTR: the descriptor is gone all the same and the data was synced above.
    if (closed != 0 && close_errno != EINTR) return abandon(close_errno);
    if (steps.rename(temp, target) != 0) return abandon(errno);
    if (steps.sync_folder) steps.sync_folder(target);
    return true;
}

#endif

bool write_file_atomically(const QString& path, const QByteArray& data, QString* error) {
    return write_file_atomically(path, data, error, FileSteps::system());
}

int remove_leftover_temporaries(const QString& path) {
    const QFileInfo target(path);
    const QString prefix = target.fileName() + QStringLiteral(".tmp-");
    const QDir folder = target.dir();
    int removed = 0;
    // Compared by hand, not by a name filter: a filter is a regular expression,
    // and compiling one maps half a megabyte of matcher into every start.
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort)) {
        if (!file.fileName().startsWith(prefix)) continue;
        const QString tail = file.fileName().mid(prefix.size());
        const bool ours =
            !tail.isEmpty() && tail.size() <= 8 && std::all_of(tail.begin(), tail.end(), [](QChar c) {
                return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                       (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
            });
        if (ours && !file.isSymLink() && file.isFile() && QFile::remove(file.filePath())) ++removed;
    }
    return removed;
}

}  // namespace zelkora::config
