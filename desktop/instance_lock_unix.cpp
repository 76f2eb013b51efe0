// The lock on Unix: flock on Zelkora.lock. The system lets go of it when the
// process ends, however it ends, so a lock left by a copy that was killed (or
// by a power cut) is no lock at all; and it needs no room on the disk. The
// file says who took it, in the lines that earlier versions wrote too
// (process, program, host, machine, boot), so that they see it as this
// copy's, and for the messages; a copy that ends removes it.

#include <QFile>
#include <QSysInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "base/diagnostics.h"
#include "desktop/instance_parts.h"

namespace zelkora::desktop {

namespace {

using base::system_reason;

// What the file says, or nothing for a file that says nothing we can read.
SingleInstance::Holder read_holder(int fd) {
    char buffer[1024];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    SingleInstance::Holder holder;
    if (n <= 0) return holder;
    const QList<QByteArray> lines = QByteArray(buffer, n).split('\n');
    bool number = false;
    holder.pid = lines.value(0).trimmed().toLongLong(&number);
    if (!number || holder.pid <= 0) holder.pid = 0;
    holder.host = QString::fromUtf8(lines.value(2).trimmed());
    const QByteArray machine = lines.value(3).trimmed();
    // Another machine's copy: the machine's own id says so where the file
    // has one (a host may be renamed); else the host's name.
    if (!machine.isEmpty())
        holder.this_machine = machine == QSysInfo::machineUniqueId();
    else
        holder.this_machine = holder.host.isEmpty() || holder.host == QSysInfo::machineHostName();
    return holder;
}

// Since when the file's holder has had it: it is touched when taken.
qint64 seconds_since_taken(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return -1;
    return qMax<qint64>(0, static_cast<qint64>(::time(nullptr)) - static_cast<qint64>(st.st_mtime));
}

QByteArray our_lines() {
    return QByteArray::number(static_cast<qint64>(::getpid())) + "\nzelkora\n" +
           QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
           QSysInfo::bootUniqueId() + '\n';
}

}  // namespace

struct SingleInstance::Lock::State {
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
};

SingleInstance::Lock::Lock(const QString& path) : path_(path), state_(std::make_unique<State>()) {}

SingleInstance::Lock::~Lock() { release(); }

bool SingleInstance::Lock::held() const { return state_->fd >= 0; }

SingleInstance::Lock::Result SingleInstance::Lock::take(Holder* holder, QString* error, bool make) {
    if (held()) return Result::Taken;
    const QByteArray path = QFile::encodeName(path_);
    const auto failed = [&](const QString& why) {
        if (error) *error = QStringLiteral("%1: %2").arg(path_, why);
        return Result::Failed;
    };
    // A few rounds at most: each one lost to a file that was replaced
    // between opening and locking it.
    for (int round = 0; round < 8; ++round) {
        // Never blocks, never follows a link: whatever stands there under
        // this name in our own folder is ours to lock or to replace.
        const int fd = ::open(
            path.constData(),
            (make ? O_RDWR | O_CREAT : O_RDONLY) | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0600);
        if (fd < 0) {
            const int err = errno;
            if (!make && err == ENOENT) return Result::Taken;  // no file: nobody runs
            if (err == EACCES || err == EPERM || err == ELOOP || err == ENXIO || err == EISDIR) {
                if (error) *error = QStringLiteral("%1: %2").arg(path_, system_reason(err));
                return Result::Unusable;
            }
            return failed(QStringLiteral("cannot be made (%1)").arg(system_reason(err)));
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            if (error) *error = QStringLiteral("%1: not a file").arg(path_);
            return Result::Unusable;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            Holder named = read_holder(fd);
            named.seconds_held = seconds_since_taken(fd);
            ::close(fd);
            if (err != EWOULDBLOCK && err != EAGAIN)
                return failed(QStringLiteral("cannot be locked (%1)").arg(system_reason(err)));
            if (holder) *holder = named;
            return named.this_machine ? Result::Held : Result::Elsewhere;
        }
        // Locked; but is it still the file under this name?
        struct stat now {};
        if (::lstat(path.constData(), &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino) {
            ::close(fd);
            continue;
        }
        const Holder before = read_holder(fd);
        if (holder) *holder = before;
        if (!make) {  // only asked: nobody holds it, and nothing is written
            ::close(fd);
            return before.this_machine || before.pid == 0 ? Result::Taken : Result::Elsewhere;
        }
        // A copy on another machine that shares this folder holds no lock
        // that we could see here: the file is all we have to go by.
        if (!before.this_machine && before.pid != 0) {
            ::close(fd);
            return Result::Elsewhere;
        }
        // Who holds it now. On a full disk the lines may not go in: the lock
        // holds all the same.
        const QByteArray lines = our_lines();
        if (::ftruncate(fd, 0) == 0) {
            [[maybe_unused]] const ssize_t written =
                ::pwrite(fd, lines.constData(), static_cast<std::size_t>(lines.size()), 0);
        }
        ::futimens(fd, nullptr);  // taken now, also where nothing could be written
        state_->fd = fd;
        state_->device = st.st_dev;
        state_->inode = st.st_ino;
        return Result::Taken;
    }
    return failed(QStringLiteral("keeps being replaced"));
}

bool SingleInstance::Lock::remove_unusable(QString* error) {
    const QByteArray path = QFile::encodeName(path_);
    struct stat st {};
    if (::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
        if (error) *error = QStringLiteral("%1: a folder stands in its place").arg(path_);
        return false;
    }
    // Another start may have mended it a moment ago: a file that opens now
    // is taken, never removed from under its holder.
    if (const int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        fd >= 0) {
        const bool usable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        ::close(fd);
        if (usable) return true;
    }
    if (::unlink(path.constData()) != 0 && errno != ENOENT) {
        if (error) *error = QStringLiteral("%1 cannot be replaced: %2").arg(path_, system_reason(errno));
        return false;
    }
    return true;
}

bool SingleInstance::Lock::in_place() const {
    if (!held()) return false;
    struct stat st {};
    return ::lstat(QFile::encodeName(path_).constData(), &st) == 0 && st.st_dev == state_->device &&
           st.st_ino == state_->inode;
}

void SingleInstance::Lock::release() {
    if (!held()) return;
    // A copy that ends goes with its file (still locked, so that nobody takes
    // it meanwhile): in a folder shared with other machines a file naming this
    // one would otherwise keep them out. A start that opened it just before
    // sees it gone once it gets the lock, and makes a new one; making an empty
    // file needs no room on the disk. A copy that was killed leaves its file,
    // which names it: this machine's starts take it over.
    if (in_place()) ::unlink(QFile::encodeName(path_).constData());
    ::close(state_->fd);
    state_->fd = -1;
}

}  // namespace zelkora::desktop
