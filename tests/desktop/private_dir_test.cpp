#include "desktop/private_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zelkora::desktop {
namespace {

#ifndef Q_OS_WIN

mode_t mode_of(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

void expect_refused(const PrivateDir& dir) {
    EXPECT_FALSE(dir.usable);
    EXPECT_FALSE(dir.diagnostic.isEmpty());
    EXPECT_FALSE(dir.diagnostic.contains(QLatin1Char('\n')));
}

TEST(PrepareConfigDir, CreatesMissingFolderAndParentsForOwnerOnly) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("a/b/Zelkora"));
    const mode_t old_mask = ::umask(0);  // the folder must not depend on it
    const PrivateDir dir = prepare_config_dir(path);
    ::umask(old_mask);
    EXPECT_TRUE(dir.usable);
    EXPECT_TRUE(dir.diagnostic.isEmpty());
    EXPECT_EQ(dir.path, path);
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(mode_of(path), 0700u);
}

TEST(PrepareConfigDir, LeavesOwnFolderContentsAlone) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("Zelkora"));
    ASSERT_TRUE(QDir().mkdir(path));
    const QString file = QDir(path).filePath(QStringLiteral("Zelkora_config.json"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{}");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0777), 0);

    EXPECT_TRUE(prepare_config_dir(path).usable);
    EXPECT_EQ(mode_of(path), 0700u);  // other users shut out of the folder
    EXPECT_EQ(mode_of(file), 0644u);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("{}"));
}

TEST(PrepareConfigDir, RefusesSymbolicLink) {
    QTemporaryDir tmp;
    const QString target = tmp.filePath(QStringLiteral("elsewhere"));
    const QString path = tmp.filePath(QStringLiteral("Zelkora"));
    ASSERT_TRUE(QDir().mkdir(target));
    ASSERT_TRUE(QFile::link(target, path));
    expect_refused(prepare_config_dir(path));
    EXPECT_TRUE(QDir(target).isEmpty());
}

TEST(PrepareConfigDir, RefusesFileInTheWay) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("Zelkora"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    expect_refused(prepare_config_dir(path));
    // and when a parent is a file the folder cannot be created
    expect_refused(prepare_config_dir(QDir(path).filePath(QStringLiteral("Zelkora"))));
}

TEST(PrepareConfigDir, RefusesAnotherUsersFolder) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("Zelkora"));
    ASSERT_TRUE(QDir().mkdir(path));
    const uid_t other = ::geteuid() == 4242 ? 4243 : 4242;
    if (::chown(QFile::encodeName(path).constData(), other, static_cast<gid_t>(-1)) == 0) {
        expect_refused(prepare_config_dir(path));
    } else {
        // Not root: the file system root stands in for a folder someone else made.
        ASSERT_NE(::geteuid(), 0u);
        expect_refused(prepare_config_dir(QDir::rootPath()));
    }
}

#else

TEST(PrepareConfigDir, CreatesMissingFolder) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("a/Zelkora"));
    EXPECT_TRUE(prepare_config_dir(path).usable);
    EXPECT_TRUE(QFileInfo(path).isDir());
}

#endif

}  // namespace
}  // namespace zelkora::desktop
