/*
 * Exercises ConfigStore, which owns one JSON configuration file in a given folder, together with
 * the free functions that pick that folder and the resource folder. load_config writes the fresh
 * file on first start, moves an unparsable file to a .bak name and writes a fresh one in its
 * place, and leaves anything that is not a regular file alone. In each of these cases it still
 * returns usable Settings. save_config and restore_defaults replace the file as a whole. Each test
 * works in its own temporary folder and checks the folder's listing, so stray temporaries or
 * backups show up as failures.
 */
#include "config/config_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#ifndef Q_OS_WIN
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#endif

#include "support/files.h"

namespace zelkora::config {
namespace {

const Builtins kBuiltins{"/res/warning_time.wav", "/res/time_up.wav"};
constexpr ScreenSize kScreen{1920, 1080};

// Reports that no file exists, so sound paths read from disk can never be accepted as existing
// files.
bool no_files(const std::string&) { return false; }

using testing::contents;
using testing::entries;
using testing::put;

// Every field differs from its default, so a value read back proves that the saved file was
// actually read.
SavedState some_state() {
    SavedState s;
    s.width = 500;
    s.height = 200;
    s.x = 10;
    s.y = 20;
    s.opacity = 0.65;
    s.bg_color = "#000000";
    s.fg_color = "yellow";
    s.alert_fg_color = "red";
    s.default_time = 600;
    s.alert_time = 30;
    s.time_remaining = 42;
    s.alert_sound = "/res/warning_time.wav";
    s.time_up_sound = "/res/time_up.wav";
    s.url_to_open = "https://example.org/";
    s.default_mode = "resume_last";
    s.deadline_timers = nlohmann::ordered_json::parse(R"([{"title": "a"}])");
    return s;
}

class ConfigStoreTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    ConfigStore store{tmp.path(), kBuiltins};
    QString file() const { return tmp.filePath(QStringLiteral("Zelkora_config.json")); }
    // The backup name is the file's full name with ".bak" added.
    QString backup() const { return file() + QStringLiteral(".bak"); }
};

TEST_F(ConfigStoreTest, FirstStartWritesTheOneLineFreshFile) {
    const Settings s = store.load_config(kScreen, no_files);
    EXPECT_EQ(store.config_file(), file());
    // The file written on first start is exactly the text from fresh_config_text for the same
    // builtins.
    EXPECT_EQ(contents(file()).toStdString(), fresh_config_text(kBuiltins));
    // The window is centred on the screen: (1920 - 380) / 2 = 770.
    EXPECT_EQ(s.window_x, 770);
    // With the fresh file written, the URL is kFreshUrl. When writing fails it is kFallbackUrl
    // instead.
    EXPECT_EQ(s.url_to_open, kFreshUrl);
    EXPECT_EQ(s.alert_sound, kBuiltins.warning_time_sound);
    EXPECT_EQ(s.time_up_sound, kBuiltins.time_up_sound);
    EXPECT_EQ(entries(tmp.path()), QStringList{QStringLiteral("Zelkora_config.json")});
}

#ifndef Q_OS_WIN
// Something other than a file under the file's name (a FIFO would hold the
// start for ever in open()): not read, not replaced, said once; the defaults.
TEST_F(ConfigStoreTest, SomethingElseThanAFileIsLeftInPlaceAndTheDefaultsUsed) {
    const struct {
        const char* what;
        std::function<void(const QString&)> make;
    } cases[] = {
        {"a FIFO", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); }},
        {"a folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }},
        {"a device", [](const QString& p) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), p)); }},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        ConfigStore here(dir.path(), kBuiltins);
        c.make(here.config_file());
        ::testing::internal::CaptureStdout();
        // Captured so the test can check that exactly one line, naming the kind of entry, is
        // printed.
        const Settings s = here.load_config(kScreen, no_files);
        const std::string said = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(said,
                  "Zelkora: " + here.config_file().toStdString() + " is " + c.what +
                      ", not a file; left in place, running with default settings, which are not saved\n");
        EXPECT_EQ(s.default_time, 1200) << c.what;
        // The store remembers the entry it left alone. The save below must then fail, and
        // restoring the defaults must not replace the entry either.
        EXPECT_TRUE(here.left_in_place()) << c.what;
        QString error;
        EXPECT_FALSE(here.save_config(some_state(), &error)) << c.what;
        here.restore_defaults(kScreen, no_files);
        struct stat st {};
        // lstat looks at the entry itself rather than at a link's target, so the symbolic link is
        // checked as a link.
        ASSERT_EQ(::lstat(QFile::encodeName(here.config_file()).constData(), &st), 0) << c.what;
        EXPECT_FALSE(S_ISREG(st.st_mode)) << c.what;  // still what it was
    }
}

// A file far beyond anything we write is not read at all: kept aside.
TEST_F(ConfigStoreTest, AFileBeyondTheLimitIsNotReadButKeptAside) {
    {
        QFile big(file());
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // One byte over 16 MiB. The file is rejected on its size alone, before any content is
        // read.
        ASSERT_TRUE(big.resize(16 * 1024 * 1024 + 1));  // sparse: no memory, no disk
    }
    ::testing::internal::CaptureStdout();
    const Settings s = store.load_config(kScreen, no_files);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Zelkora: unreadable configuration file kept as " + backup().toStdString() + "\n");
    // The backup keeps the full size, so the large file was set aside whole and not cut short.
    EXPECT_EQ(QFileInfo(backup()).size(), 16 * 1024 * 1024 + 1);
    EXPECT_EQ(contents(file()).toStdString(), fresh_config_text(kBuiltins));
    EXPECT_EQ(s.default_time, 1200);
}
#endif

TEST_F(ConfigStoreTest, UnreadableFileIsKeptAsBackupAndReplaced) {
    // Empty, cut-off and binary content each fail to parse. Each pass overwrites the backup made
    // by the pass before, which is why only the latest bad content is expected in it.
    for (const QByteArray& bad : {QByteArray(), QByteArray("{"), QByteArray("\x00\xff\xfe", 3)}) {
        put(file(), bad);
        ::testing::internal::CaptureStdout();
        const Settings s = store.load_config(kScreen, no_files);
        EXPECT_NE(::testing::internal::GetCapturedStdout().find(backup().toStdString()), std::string::npos);
        EXPECT_EQ(contents(backup()), bad);
        EXPECT_EQ(contents(file()).toStdString(), fresh_config_text(kBuiltins));
        EXPECT_EQ(s.url_to_open, kFreshUrl);
        EXPECT_EQ(s.default_time, 1200);
    }
}

// The text is valid JSON whose values have the wrong types. Those fields take their defaults, but
// the file is neither rewritten nor backed up.
TEST_F(ConfigStoreTest, OddButParsableFileIsLeftAlone) {
    put(file(), R"({"Timer": {"default_time": "word"}, "Window": [1]})");
    const Settings s = store.load_config(kScreen, no_files);
    EXPECT_EQ(s.default_time, 1200);
    EXPECT_EQ(contents(file()), QByteArray(R"({"Timer": {"default_time": "word"}, "Window": [1]})"));
    EXPECT_FALSE(QFileInfo::exists(backup()));
}

TEST_F(ConfigStoreTest, SavedFileLoadsBack) {
    QString error;
    ASSERT_TRUE(store.save_config(some_state(), &error)) << error.toStdString();
    // The saved bytes are exactly those of saved_config_text, so the file's format is fixed by
    // that function.
    EXPECT_EQ(contents(file()).toStdString(), saved_config_text(some_state()));
    const Settings s = store.load_config(kScreen, no_files);
    EXPECT_EQ(s.window_width, 500);
    EXPECT_EQ(s.window_x, 10);
    // An exact comparison of doubles: 0.65 must survive being written and read back unchanged.
    EXPECT_EQ(s.opacity, 0.65);
    EXPECT_EQ(s.default_alert_time, 30);
    EXPECT_EQ(s.last_time_remaining, 42);
    EXPECT_EQ(s.default_mode, "resume_last");
    EXPECT_EQ(s.deadline_timers, some_state().deadline_timers);
}

TEST_F(ConfigStoreTest, RestoreDefaultsWritesTheFreshFile) {
    ASSERT_TRUE(store.save_config(some_state()));
    const Settings s = store.restore_defaults(kScreen, no_files);
    EXPECT_EQ(contents(file()).toStdString(), fresh_config_text(kBuiltins));
    EXPECT_EQ(s.default_time, 1200);
    EXPECT_EQ(s.default_mode, "countdown");
    EXPECT_EQ(s.deadline_timers, nlohmann::ordered_json::array());
    EXPECT_EQ(s.default_width, 380);
}

TEST_F(ConfigStoreTest, FreshFileThatCannotBeWrittenGivesDefaultsAndOneLine) {
    // A folder with the file's name makes the fresh write fail.
    ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("Zelkora_config.json")));  // a folder in the way
    ::testing::internal::CaptureStdout();
    const Settings s = store.load_config(kScreen, no_files);
    const std::string out = ::testing::internal::GetCapturedStdout();
    // The failure is reported on exactly one line. The settings then fall back to kFallbackUrl,
    // since no fresh file exists.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_EQ(s.url_to_open, kFallbackUrl);
    EXPECT_EQ(s.window_x, 770);
    EXPECT_EQ(s.time_up_sound, kBuiltins.time_up_sound);
}

// A first start whose fresh file is synced later (after the window's first
// frame) writes the same bytes, and fails the same way, as one that syncs at once.
TEST(ConfigStoreFreshSync, DeferredTheFileAndItsFailuresAreTheSame) {
    // Both paths run the same checks; SCOPED_TRACE marks which one failed.
    for (const bool deferred : {false, true}) {
        SCOPED_TRACE(deferred);
        QTemporaryDir tmp;
        ConfigStore store{tmp.path(), kBuiltins};
        if (deferred) store.defer_fresh_sync();
        const Settings s = store.load_config(kScreen, no_files);
        // Even when the sync is deferred, the complete fresh content is already in place once
        // load_config returns.
        EXPECT_EQ(contents(store.config_file()).toStdString(), fresh_config_text(kBuiltins));
        EXPECT_EQ(s.url_to_open, kFreshUrl);
        // After the sync only the configuration file remains in the folder.
        store.sync_fresh_file();
        EXPECT_EQ(entries(tmp.path()), QStringList{QStringLiteral("Zelkora_config.json")});

        QTemporaryDir blocked;
        ASSERT_TRUE(QDir(blocked.path()).mkdir(QStringLiteral("Zelkora_config.json")));  // a folder in the way
        ConfigStore refused{blocked.path(), kBuiltins};
        if (deferred) refused.defer_fresh_sync();
        ::testing::internal::CaptureStdout();
        const Settings fallback = refused.load_config(kScreen, no_files);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_EQ(fallback.url_to_open, kFallbackUrl);
        // Called after the fresh write has failed, once the output check is done.
        refused.sync_fresh_file();
    }
}

TEST_F(ConfigStoreTest, FailedSaveReportsAndKeepsThePreviousFile) {
    ASSERT_TRUE(store.save_config(some_state()));
    const QByteArray before = contents(file());
#ifdef Q_OS_WIN
    GTEST_SKIP() << "needs a file size limit";
#else
    // A file size limit stops writes even for root, who ignores permissions.
    rlimit old_limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    // SIGXFSZ is ignored, so going over the size limit makes the write fail with an error instead
    // of killing the test process.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_limit;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    SavedState bigger = some_state();
    // A 1000-character mode makes the saved text far larger than the 64-byte limit.
    bigger.default_mode = std::string(1000, 'm');
    const bool saved = store.save_config(bigger, &error);
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contents(file()), before);
    EXPECT_EQ(entries(tmp.path()), QStringList{QStringLiteral("Zelkora_config.json")});  // no temporary left
#endif
}

TEST_F(ConfigStoreTest, SaveOverAFolderFails) {
    ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("Zelkora_config.json")));
    QString error;
    EXPECT_FALSE(store.save_config(some_state(), &error));
    EXPECT_FALSE(error.isEmpty());
    // The folder in the way is left as it was.
    EXPECT_TRUE(QFileInfo(file()).isDir());
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, QFile::encodeName(value));
    }
    // Puts back the old value, or unsets the variable if it did not exist before.
    ~ScopedEnv() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

TEST(ConfigDirPath, WindowsKeepsTheTemporaryFolderOthersTheConfigFolder) {
    // On Windows the folder goes under the temporary folder, written with native separators.
    // Elsewhere it goes under the configuration folder.
    EXPECT_EQ(config_dir_for(Platform::Windows, QStringLiteral("C:/Users/u/AppData/Local/Temp"),
                             QStringLiteral("C:/Users/u/AppData/Local")),
              QDir::toNativeSeparators(QStringLiteral("C:/Users/u/AppData/Local/Temp/Zelkora")));
    EXPECT_EQ(config_dir_for(Platform::Unix, QStringLiteral("/tmp"), QStringLiteral("/home/u/.config")),
              QStringLiteral("/home/u/.config/Zelkora"));
}

TEST(ConfigDirPath, TheConfigurationFolderIsNeverRelative) {
    struct Case {
        const char* reported;
        const char* expected;
    };
    // A trailing slash is dropped. An empty or relative value is ignored in favour of the home
    // folder plus "/.config".
    const Case cases[] = {
        {"/home/u/.config", "/home/u/.config"},
        {"/elsewhere/cfg/", "/elsewhere/cfg"},
        {"", "/home/u/.config"},
        {"relative/cfg", "/home/u/.config"},  // ignored, as the XDG rules say
    };
    for (const Case& c : cases)
        EXPECT_EQ(config_home_from(QString::fromUtf8(c.reported), QStringLiteral("/home/u")),
                  QString::fromUtf8(c.expected))
            << c.reported;
}

TEST(ConfigDirPath, FollowsXdgConfigHomeAndTheOldOneTmpdir) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "XDG_CONFIG_HOME and TMPDIR are Unix conventions";
#else
    QTemporaryDir tmp;
    const QString config_home = tmp.filePath(QStringLiteral("config"));
    const QString temp = tmp.filePath(QStringLiteral("temp"));
    const ScopedEnv xdg("XDG_CONFIG_HOME", config_home);
    const ScopedEnv tmpdir("TMPDIR", temp);
    EXPECT_EQ(config_dir_path(), config_home + QStringLiteral("/Zelkora"));
    EXPECT_EQ(legacy_config_dir_path(), temp + QStringLiteral("/Zelkora"));
    // Working out the old path creates nothing on disk.
    EXPECT_FALSE(QFileInfo::exists(temp));  // looking for the old folder makes nothing
#endif
}

TEST(ConfigDirPath, TmpdirIsUsedAsGivenAndMadeAbsolute) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "TMPDIR is a Unix convention";
#else
    const QString cwd = QStringLiteral("/work/here");
    // An empty TMPDIR gives /tmp. A relative one is joined to the working folder and cleaned, so
    // "../other/" becomes /work/other. The folder does not have to exist.
    EXPECT_EQ(temp_dir_from(QString(), cwd), QStringLiteral("/tmp"));
    EXPECT_EQ(temp_dir_from(QStringLiteral("missing/deeper"), cwd),
              QStringLiteral("/work/here/missing/deeper"));
    EXPECT_EQ(temp_dir_from(QStringLiteral("../other/"), cwd), QStringLiteral("/work/other"));
    EXPECT_EQ(temp_dir_from(QStringLiteral("/abs/new"), cwd), QStringLiteral("/abs/new"));
#endif
}

TEST(ResourcePath, PrefersResourcesBesideTheProgramThenShareThenCwd) {
    QTemporaryDir tmp;
    const QDir root(tmp.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("bin")));
    const QString bin = root.filePath(QStringLiteral("bin"));
    const QString cwd = root.filePath(QStringLiteral("work"));

    // The candidates are tried in order: bin/resources beside the program, then share/zelkora
    // beside bin's parent, then the working folder. Each test step creates the next-preferred
    // folder and sees it win.
    EXPECT_EQ(choose_resource_dir(bin, cwd), cwd);
    ASSERT_TRUE(root.mkpath(QStringLiteral("share/zelkora")));
    // The share folder comes back as a canonical path, while bin/resources comes back as it was
    // joined.
    EXPECT_EQ(choose_resource_dir(bin, cwd), QFileInfo(root.filePath(QStringLiteral("share/zelkora"))).canonicalFilePath());
    ASSERT_TRUE(root.mkpath(QStringLiteral("bin/resources")));
    EXPECT_EQ(choose_resource_dir(bin, cwd), root.filePath(QStringLiteral("bin/resources")));
    // Without a program folder, the working folder is used.
    EXPECT_EQ(choose_resource_dir(QString(), cwd), cwd);
}

TEST(ResourcePath, JoinsTheNameWithoutCheckingIt) {
    // The name is joined to the resource folder whether or not the file exists.
    const QFileInfo path(resource_path(QStringLiteral("no_such_file.wav")));
    EXPECT_TRUE(path.isAbsolute());
    EXPECT_EQ(path.fileName(), QStringLiteral("no_such_file.wav"));
}

}  // namespace
}  // namespace zelkora::config
