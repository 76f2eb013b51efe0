/*
 * Checks the settings folder helpers. prepare_config_dir must create a missing folder and its
 * parents at mode 0700 whatever the umask, tighten an existing folder of the user's own to 0700
 * without touching its files, and refuse a symbolic link, a file, or another user's folder with a
 * one-line diagnostic. take_over_settings copies each named file that the new folder lacks from
 * the old one, keeps the originals, and lists the names it took. It adds a diagnostic for each
 * file copied or refused. On Windows only folder creation is checked.
 */
#include "desktop/private_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#ifdef Q_OS_LINUX
#include <sys/fsuid.h>
#endif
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
    // lstat reports a link itself rather than its target; the mask keeps the permission bits plus
    // setuid, setgid and sticky, and drops the file type.
    return st.st_mode & 07777;
}

void expect_refused(const PrivateDir& dir) {
    EXPECT_FALSE(dir.usable);
    EXPECT_FALSE(dir.diagnostic.isEmpty());
    // A refusal must explain itself in a single line.
    EXPECT_FALSE(dir.diagnostic.contains(QLatin1Char('\n')));
}

TEST(PrepareConfigDir, CreatesMissingFolderAndParentsForOwnerOnly) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("a/b/Zelkora"));
    // With umask 0 a new folder would come out wider than 0700 unless the code sets the mode
    // itself; the old mask is restored right after the call.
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
    // The folder is opened to everyone and the file to world read; afterwards only the folder is
    // tightened.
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
    // The link's target stays empty, so nothing was created through the link.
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
    // Picks a uid different from the caller's. chown succeeds only with root's rights, and
    // otherwise the else branch runs.
    const uid_t other = ::geteuid() == 4242 ? 4243 : 4242;
    if (::chown(QFile::encodeName(path).constData(), other, static_cast<gid_t>(-1)) == 0) {
        expect_refused(prepare_config_dir(path));
    } else {
        // Not root: the file system root stands in for a folder someone else made.
        ASSERT_NE(::geteuid(), 0u);
        // The file system root is owned by root, so for a non-root caller it is another user's
        // folder.
        expect_refused(prepare_config_dir(QDir::rootPath()));
    }
}

// The settings of an earlier version, in the old folder: each file that the
// new folder lacks is copied, byte for byte, and the old one stays.
class TakeOverSettings : public ::testing::Test {
protected:
    // Under /tmp, not TMPDIR: a case drops to another user, who must get
    // through every folder on the way, and TMPDIR may be a folder of root's
    // own with mode 0700 (as pam_tmpdir sets it).
    QTemporaryDir tmp{QStringLiteral("/tmp/zelkora-take-over-XXXXXX")};
    // The old and new folders share one temporary root, so every case removes both together.
    QString old_dir = tmp.filePath(QStringLiteral("tmp/Zelkora"));
    QString new_dir = tmp.filePath(QStringLiteral("config/Zelkora"));
    const QStringList names{QStringLiteral("Zelkora_config.json"), QStringLiteral("Zelkora_schedule.json")};

    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(old_dir));
        // The new folder is made the way the program makes it, so its mode starts at 0700.
        ASSERT_TRUE(prepare_config_dir(new_dir).usable);
    }
    static void put(const QString& path, const QByteArray& data) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    static QByteArray contents(const QString& path) {
        QFile f(path);
        // An unreadable or missing file reads as "(none)", so tests also check existence
        // separately.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }
    QString in_old(int i) const { return QDir(old_dir).filePath(names[i]); }
    QString in_new(int i) const { return QDir(new_dir).filePath(names[i]); }
};

TEST_F(TakeOverSettings, FilesMissingInTheNewFolderAreCopiedOldOnesStay) {
    put(in_old(0), "{\"Window\": {}}");
    put(in_old(1), "[]");
    const TakeOver done = take_over_settings(old_dir, new_dir, names);
    // Both files are taken, in the order of names, with one diagnostic each.
    EXPECT_EQ(done.taken, names);
    EXPECT_EQ(done.diagnostics.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(contents(in_new(i)), contents(in_old(i)));
        EXPECT_TRUE(QFileInfo::exists(in_old(i)));
    }
    // Copying into the folder leaves its mode at 0700.
    EXPECT_EQ(mode_of(new_dir), 0700u);
}

TEST_F(TakeOverSettings, TheNewFolderKeepsItsOwnAndNothingIsMadeUp) {
    put(in_old(0), "old settings");
    put(in_new(0), "new settings");
    // no schedule in either
    const TakeOver done = take_over_settings(old_dir, new_dir, names);
    EXPECT_TRUE(done.taken.isEmpty());
    EXPECT_TRUE(done.diagnostics.isEmpty());
    EXPECT_EQ(contents(in_new(0)), QByteArray("new settings"));
    EXPECT_FALSE(QFileInfo::exists(in_new(1)));
    // and no old folder at all
    EXPECT_TRUE(take_over_settings(tmp.filePath(QStringLiteral("none")), new_dir, names).taken.isEmpty());
}

TEST_F(TakeOverSettings, OneFolderIsLeftAlone) {
    put(in_new(0), "settings");
    // "config/./Zelkora" spells the new folder differently; take_over_settings must see that the
    // two are the same folder and copy nothing.
    const QString same = tmp.filePath(QStringLiteral("config/./Zelkora"));
    const TakeOver done = take_over_settings(same, new_dir, names);
    EXPECT_TRUE(done.taken.isEmpty());
    EXPECT_TRUE(done.diagnostics.isEmpty());
    EXPECT_EQ(contents(in_new(0)), QByteArray("settings"));
    EXPECT_FALSE(QFileInfo::exists(in_new(1)));
}

TEST_F(TakeOverSettings, ALinkIsNotFollowed) {
    const QString elsewhere = tmp.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    put(QDir(elsewhere).filePath(names[0]), "someone else's");
    // a file that is a link
    ASSERT_TRUE(QFile::link(QDir(elsewhere).filePath(names[0]), in_old(0)));
    TakeOver done = take_over_settings(old_dir, new_dir, names);
    EXPECT_TRUE(done.taken.isEmpty());
    ASSERT_EQ(done.diagnostics.size(), 1);
    EXPECT_TRUE(done.diagnostics[0].contains(QStringLiteral("symbolic link")))
        << done.diagnostics[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(in_new(0)));
    // an old folder that is a link
    const QString linked = tmp.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(elsewhere, linked));
    // Here the old folder itself is a link, and again nothing is taken.
    done = take_over_settings(linked, new_dir, names);
    EXPECT_TRUE(done.taken.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(in_new(0)));
}

TEST_F(TakeOverSettings, AnotherUsersOldFolderIsNotTaken) {
    put(in_old(0), "someone else's");
    const uid_t other = ::geteuid() == 4242 ? 4243 : 4242;
    // Only root can give the folder to another uid; other callers skip the case.
    if (::chown(QFile::encodeName(old_dir).constData(), other, static_cast<gid_t>(-1)) != 0)
        GTEST_SKIP() << "only root can give a folder away";
    EXPECT_TRUE(take_over_settings(old_dir, new_dir, names).taken.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(in_new(0)));
}

TEST_F(TakeOverSettings, AnUnreadableFileIsLeftBehindAndSaidSo) {
    put(in_old(0), "unreadable");
    put(in_old(1), "[]");
    // Mode 0 makes the first old file unreadable to anyone but root.
    ASSERT_EQ(::chmod(QFile::encodeName(in_old(0)).constData(), 0), 0);
    const QString target = tmp.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkpath(target));
    // Root reads everything: this thread drops its file rights, and the
    // folders on the way let anybody through.
    const bool root = ::geteuid() == 0;
#ifndef Q_OS_LINUX
    if (root) GTEST_SKIP() << "root reads every file";
#else
    if (root) {
        // As root, the path to the old folder is opened to 0711 for traversal and the target to
        // 0777 for writing. setfsuid(65534) then makes file checks on this thread use that uid, so
        // the mode-0 file really cannot be read.
        for (const QString& dir : {tmp.path(), tmp.filePath(QStringLiteral("tmp")), old_dir})
            ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0711), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0777), 0);
        ::setfsuid(65534);
    }
#endif
    const TakeOver done = take_over_settings(old_dir, target, names);
#ifdef Q_OS_LINUX
    // Gives the thread back root's file rights before the test goes on.
    if (root) ::setfsuid(0);
#endif
    // The readable schedule is still copied; the unreadable file yields a diagnostic ending in the
    // system's permission error text, and no copy.
    EXPECT_EQ(done.taken, QStringList{names[1]});
    ASSERT_EQ(done.diagnostics.size(), 2);
    EXPECT_TRUE(done.diagnostics[0].endsWith(QStringLiteral(": Permission denied")))
        << done.diagnostics[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(target).filePath(names[0])));
}

#else

// On Windows only folder creation is checked, with no mode test.
TEST(PrepareConfigDir, CreatesMissingFolder) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("a/Zelkora"));
    EXPECT_TRUE(prepare_config_dir(path).usable);
    EXPECT_TRUE(QFileInfo(path).isDir());
}

#endif

}  // namespace
}  // namespace zelkora::desktop
