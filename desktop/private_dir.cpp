#include "desktop/private_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace zelkora::desktop {

namespace {

PrivateDir refuse(const QString& path, const QString& why) {
    return {path, false, QStringLiteral("Zelkora: settings folder %1 %2; settings will not be read or saved").arg(path, why),
            why};
}

}  // namespace

#ifdef Q_OS_WIN

PrivateDir prepare_config_dir(const QString& path) {
    if (!QDir().mkpath(path)) {
        return refuse(path, QStringLiteral("cannot be created"));
    }
    return {path, true, {}, {}};
}

#else

PrivateDir prepare_config_dir(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) {
        if (errno != ENOENT) {
            return refuse(path, QStringLiteral("cannot be checked (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
        }
        const QString parent = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(parent)) {
            return refuse(path, QStringLiteral("cannot be created"));
        }
        // EEXIST: someone made it in between; the checks below decide.
        if (::mkdir(native.constData(), 0700) == 0) {
            ::chmod(native.constData(), 0700);  // whatever the umask took away
        } else if (errno != EEXIST) {
            return refuse(path, QStringLiteral("cannot be created (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
        }
        if (::lstat(native.constData(), &st) != 0) {
            return refuse(path, QStringLiteral("cannot be checked (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
        }
    }
    if (S_ISLNK(st.st_mode)) {
        return refuse(path, QStringLiteral("is a symbolic link"));
    }
    if (!S_ISDIR(st.st_mode)) {
        return refuse(path, QStringLiteral("is not a folder"));
    }
    if (st.st_uid != ::geteuid()) {
        return refuse(path, QStringLiteral("belongs to another user"));
    }
    // Our own folder: shut out other users (umask may have let them in), but
    // leave its files as they are.
    if ((st.st_mode & 077) != 0) {
        ::chmod(native.constData(), 0700);
    }
    return {path, true, {}, {}};
}

#endif

}  // namespace zelkora::desktop
