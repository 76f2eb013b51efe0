/*
 * Makes and checks folders that belong to this user alone, and copies old settings files into a
 * new settings folder. On Unix each folder is judged by lstat, so a symbolic link, anything not a
 * folder, or another user's folder is refused; a missing folder is made with mode 0700, and one
 * open to group or others is narrowed to 0700. On Windows a folder is only made, or checked to
 * exist. A refusal comes back as a PrivateDir with the path, false, a full message and the bare
 * reason. take_over_settings copies each named file the new folder lacks, reading it without
 * following links and writing it atomically, and reports every outcome in its diagnostics.
 */
#include "desktop/private_dir.h"

#include "base/diagnostics.h"
#include "config/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#endif

namespace zelkora::desktop {

namespace {

const QString kSettingsFolder = QStringLiteral("settings folder");

// The match is on the text, not the object: any `what` equal to "settings folder" gets the longer
// message, which adds that settings will be neither read nor saved.
PrivateDir refuse(const QString& path, const QString& why, const QString& what = kSettingsFolder) {
    if (what != kSettingsFolder) return {path, false, QStringLiteral("%1 %2 %3").arg(what, path, why), why};
    return {path, false, QStringLiteral("settings folder %1 %2; settings will not be read or saved").arg(path, why),
            why};
}

#ifndef Q_OS_WIN
using base::system_reason;

// "nobody, uid 65534"; the number alone for a user without a name.
QString user_name(uid_t uid) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    // A failed lookup, a missing entry, or an entry too long for the 4096-byte buffer all fall
    // back to the number alone.
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr)
        return QStringLiteral("%1, uid %2").arg(QString::fromLocal8Bit(found->pw_name)).arg(uid);
    return QStringLiteral("uid %1").arg(uid);
}

// Why a folder (as lstat saw it) is not one we may use; empty when it is.
QString not_our_folder(const struct stat& st) {
    // Checked before the type, since lstat reports a link as itself: a link to a folder is
    // refused, never followed.
    if (S_ISLNK(st.st_mode)) {
        return QStringLiteral("is a symbolic link");
    }
    if (!S_ISDIR(st.st_mode)) {
        return QStringLiteral("is not a folder");
    }
    // Compared with the effective uid, so even a root-owned folder is refused for an ordinary
    // user.
    if (st.st_uid != ::geteuid()) {
        return QStringLiteral("belongs to another user (%1)").arg(user_name(st.st_uid));
    }
    return {};
}

// The whole of a regular file, read without following a link; empty with
// the reason in *why otherwise.
std::optional<QByteArray> read_regular_file(const QByteArray& path, QString* why) {
    // O_NOFOLLOW makes a link in the last component fail with ELOOP; O_NONBLOCK keeps a FIFO from
    // blocking the open, and the type check below then refuses it.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *why = errno == ELOOP ? QStringLiteral("is a symbolic link") : system_reason(errno);
        return std::nullopt;
    }
    struct stat st {};
    QByteArray bytes;
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) {
        *why = system_reason(errno);
    } else if (!S_ISREG(st.st_mode)) {
        ok = false;
        *why = QStringLiteral("is not a file");
    }
    // Reads to end of file in 64 KiB pieces and retries reads cut short by a signal; any other
    // error drops everything read so far.
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            *why = system_reason(errno);
        } else if (n == 0) {
            break;
        } else {
            bytes.append(buffer, n);
        }
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    return bytes;
}
#endif

}  // namespace

#ifdef Q_OS_WIN

PrivateDir prepare_private_dir(const QString& path, const QString& what) {
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(path)) {
        return refuse(path, QStringLiteral("cannot be created"), what);
    }
    return {path, true, {}, {}};
}

PrivateDir prepare_config_dir(const QString& path) { return prepare_private_dir(path, kSettingsFolder); }

PrivateDir check_private_dir(const QString& path, const QString& what) {
    (void)what;
    // Only whether a folder stands there; no refusal message is ever made on Windows.
    return {path, QFileInfo(path).isDir(), {}, {}};
}

TakeOver take_over_settings(const QString& from, const QString& to, const QStringList&) {
    // The settings never moved on Windows.
    (void)from;
    (void)to;
    return {};
}

#else

PrivateDir prepare_private_dir(const QString& path, const QString& what) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) {
        // Only a missing folder is made; any other lstat failure refuses it.
        if (errno != ENOENT) {
            return refuse(path, QStringLiteral("cannot be checked (%1)").arg(system_reason(errno)), what);
        }
        // Parent folders get default rights from mkpath; only the last folder is made private.
        const QString parent = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(parent)) {
            return refuse(path, QStringLiteral("cannot be created"), what);
        }
        // EEXIST: someone made it in between; the checks below decide.
        if (::mkdir(native.constData(), 0700) == 0) {
            ::chmod(native.constData(), 0700);  // whatever the umask took away
        } else if (errno != EEXIST) {
            return refuse(path, QStringLiteral("cannot be created (%1)").arg(system_reason(errno)), what);
        }
        // not_our_folder judges this fresh lstat, whether we made the folder or found it made.
        if (::lstat(native.constData(), &st) != 0) {
            return refuse(path, QStringLiteral("cannot be checked (%1)").arg(system_reason(errno)), what);
        }
    }
    if (const QString why = not_our_folder(st); !why.isEmpty()) {
        return refuse(path, why, what);
    }
    // Our own folder: shut out other users (umask may have let them in), but
    // leave its files as they are.
    if ((st.st_mode & 077) != 0) {
        ::chmod(native.constData(), 0700);
    }
    return {path, true, {}, {}};
}

PrivateDir prepare_config_dir(const QString& path) { return prepare_private_dir(path, kSettingsFolder); }

PrivateDir check_private_dir(const QString& path, const QString& what) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        // A missing folder is no error: it comes back unusable and without a message.
        if (errno == ENOENT) return {path, false, {}, {}};
        return refuse(path, QStringLiteral("cannot be checked (%1)").arg(system_reason(errno)), what);
    }
    if (const QString why = not_our_folder(st); !why.isEmpty()) return refuse(path, why, what);
    return {path, true, {}, {}};
}

TakeOver take_over_settings(const QString& from, const QString& to, const QStringList& names) {
    TakeOver result;
    struct stat old_dir {
    }, new_dir{};
    // lstat, so an old folder that is a link is seen as a link and refused below.
    if (::lstat(QFile::encodeName(from).constData(), &old_dir) != 0) {
        return result;  // no old folder: nothing to take over
    }
    // stat follows links on the new path, so a new folder that links to the old one has the same
    // device and inode and counts as one folder.
    if (::stat(QFile::encodeName(to).constData(), &new_dir) == 0 && old_dir.st_dev == new_dir.st_dev &&
        old_dir.st_ino == new_dir.st_ino) {
        return result;  // one folder
    }
    if (const QString why = not_our_folder(old_dir); !why.isEmpty()) {
        result.diagnostics
            << QStringLiteral("old settings folder %1 %2; nothing taken over").arg(from, why);
        return result;
    }
    for (const QString& name : names) {
        const QString target = QDir(to).filePath(name);
        struct stat st {};
        // Any lstat failure other than ENOENT also skips the name, so a target that cannot be
        // checked is never overwritten.
        if (::lstat(QFile::encodeName(target).constData(), &st) == 0 || errno != ENOENT) {
            continue;  // the new folder has its own
        }
        const QString source = QDir(from).filePath(name);
        const QByteArray native = QFile::encodeName(source);
        // A source that cannot be found is skipped without a diagnostic.
        if (::lstat(native.constData(), &st) != 0) {
            continue;  // nothing to take over
        }
        QString why;
        const std::optional<QByteArray> bytes = read_regular_file(native, &why);
        // The write runs only after a full read; a failed read is reported by the next branch
        // instead.
        if (bytes && !config::write_file_atomically(target, *bytes, &why)) {
            result.diagnostics
                << QStringLiteral("cannot take over %1 into %2: %3").arg(source, target, why);
            continue;
        }
        if (!bytes) {
            result.diagnostics
                << QStringLiteral("old settings file %1 not taken over: %2").arg(source, why);
            continue;
        }
        // Only files copied in full are listed as taken; the old files are left where they were.
        result.taken << name;
        result.diagnostics << QStringLiteral("%1 taken over from %2").arg(target, source);
    }
    return result;
}

#endif

}  // namespace zelkora::desktop
