/*
 * Checks the exit sequence that on_close and on_exit_request run: the order of its steps; that a
 * failed save is reported and the other steps still run; that a settings folder deleted meanwhile
 * is made again with private mode; that a folder replaced by a symbolic link is not written
 * through; that a second request during the sequence is ignored; and that a desktop's request
 * prints instead of showing boxes. Failures are caused by placing a folder where a file is to be
 * written. The harness records exit codes, so the test process keeps running.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

#include "support/app_fixture.h"

namespace zelkora {
namespace {

using testing::AppHarness;

// The schedule file lives beside the configuration file.
QString schedule_file(const AppHarness& h) { return h.config_dir() + QStringLiteral("/Zelkora_schedule.json"); }

QByteArray contents(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// rfind at position 0 tests the start: a configuration saved by the app begins with its Window
// section.
bool saved_layout(const AppHarness& h) { return h.read_config().rfind("{\n    \"Window\"", 0) == 0; }

// A tray icon that notes when it is taken away.
struct NotingTray : desktop::TrayIcon {
    std::function<void()> on_removed;
    // Logs the moment the app drops the tray.
    ~NotingTray() override {
        if (on_removed) on_removed();
    }
};

// The exit sequence in its order, each step seen from the next one.
TEST(ExitSequence, StopsSoundsSavesConfigThenScheduleDropsTrayExitsZero) {
    AppHarness h;
    std::vector<std::string> log;
    h.adjust_deps = [&](AppDeps& deps) {
        // Called before each of the two saves, so each call logs how far the sequence had got.
        deps.remake_config_dir = [&](QString*) {
            log.push_back(std::string("folder, sounds stopped: ") + (h.sound.calls.back() == "stop" ? "yes" : "no") +
                          ", configuration saved: " + (saved_layout(h) ? "yes" : "no") +
                          ", schedule saved: " + (QFile::exists(schedule_file(h)) ? "yes" : "no"));
            return true;
        };
        deps.make_tray = [&](const desktop::TrayOptions&, QString*) {
            auto tray = std::make_unique<NotingTray>();
            tray->on_removed = [&] {
                log.push_back(std::string("tray removed, schedule saved: ") +
                              (QFile::exists(schedule_file(h)) ? "yes" : "no"));
            };
            return tray;
        };
        deps.exit_process = [&](int code) { log.push_back("exit " + std::to_string(code)); };
    };
    auto& app = h.start();
    app.quick_timer(60);
    app.on_close();
    // Sounds stop first, the configuration is saved before the schedule, the tray goes after both,
    // and exit 0 comes last.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "folder, sounds stopped: yes, configuration saved: no, schedule saved: no",
                       "folder, sounds stopped: yes, configuration saved: yes, schedule saved: no",
                       "tray removed, schedule saved: yes",
                       "exit 0",
                   }));
    // The app no longer holds the tray after exit.
    EXPECT_EQ(app.tray_icon, nullptr);
}

// What each failure prints; the other steps run all the same.
TEST(ExitSequence, AFailedStepIsReportedAndTheOthersStillRun) {
    // Bit flags, so Config | Schedule breaks both.
    constexpr int Config = 1, Schedule = 2;
    for (const int broken : {Config, Schedule, Config | Schedule}) {
        AppHarness h;
        std::vector<QString> boxes;
        bool tray_removed = false;
        h.adjust_deps = [&](AppDeps& deps) {
            deps.make_tray = [&](const desktop::TrayOptions&, QString*) {
                auto tray = std::make_unique<NotingTray>();
                tray->on_removed = [&] { tray_removed = true; };
                return tray;
            };
        };
        auto& app = h.start();
        // Records each error box by its title.
        app.dialogs.error = [&](QWidget*, const QString& title, const QString&) { boxes.push_back(title); };
        // A folder where a file should go: it cannot be replaced.
        if (broken & Config) {
            QFile::remove(h.config_file());
            // A folder at the configuration file's path makes that save fail.
            QDir().mkpath(h.config_file());
        }
        if (broken & Schedule) QDir().mkpath(schedule_file(h));
        ::testing::internal::CaptureStdout();
        app.on_close();
        const std::string out = ::testing::internal::GetCapturedStdout();

        EXPECT_EQ(out.find("Error during shutdown: " + h.config_file().toStdString() + ": ") != std::string::npos,
                  bool(broken & Config))
            << out;
        EXPECT_EQ(out.find("Error during shutdown: " + schedule_file(h).toStdString() + ": ") != std::string::npos,
                  bool(broken & Schedule))
            << out;
        // One printed line for each failed file and nothing else.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), broken == (Config | Schedule) ? 2 : 1) << out;
        if (!(broken & Config)) {
            EXPECT_TRUE(saved_layout(h));
        }
        if (!(broken & Schedule)) {
            // With no entries, the schedule is saved as an empty JSON array.
            EXPECT_EQ(contents(schedule_file(h)), "[]");
        }
        // Only a failed schedule save shows a box; a failed configuration save is only printed.
        EXPECT_EQ(boxes, (broken & Schedule) ? std::vector<QString>{QString::fromUtf8("保存错误")} : std::vector<QString>{});
        EXPECT_TRUE(tray_removed);
        EXPECT_EQ(h.exits, std::vector<int>{0});
    }
}

TEST(ExitSequence, ASettingsFolderDeletedMeanwhileIsMadeAgainPrivate) {
    AppHarness h;
    auto& app = h.start();
    // The folder is removed while the app runs.
    ASSERT_TRUE(QDir(h.config_dir()).removeRecursively());
    ::testing::internal::CaptureStdout();
    app.on_close();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(saved_layout(h));
    EXPECT_EQ(contents(schedule_file(h)), "[]");
#ifndef Q_OS_WIN
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(h.config_dir()).constData(), &st), 0);
    // 0700: only the owner may read, write or enter the folder.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
#endif
    EXPECT_EQ(h.exits, std::vector<int>{0});
}

#ifndef Q_OS_WIN
TEST(ExitSequence, AFolderReplacedByALinkIsNotWrittenThrough) {
    AppHarness h;
    auto& app = h.start();
    const QString elsewhere = h.dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QDir(h.config_dir()).removeRecursively());
    // The folder becomes a link to another folder.
    ASSERT_TRUE(QFile::link(elsewhere, h.config_dir()));
    ::testing::internal::CaptureStdout();
    app.on_close();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Error during shutdown: " + h.config_file().toStdString() +
                       ": the settings folder is a symbolic link\n"
                       "Error during shutdown: " + schedule_file(h).toStdString() +
                       ": the settings folder is a symbolic link\n");
    // Nothing reached the link's target.
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    EXPECT_EQ(h.exits, std::vector<int>{0});
}
#endif

TEST(ExitSequence, ARequestWhileTheSequenceRunsIsLeftToTheRunningOne) {
    AppHarness h;
    auto& app = h.start();
    // Makes the schedule save fail, so the sequence shows a box.
    QDir().mkpath(schedule_file(h));
    int boxes = 0;
    // The box turns the event loop: a signal or the tray may ask again there.
    app.dialogs.error = [&](QWidget*, const QString&, const QString&) {
        ++boxes;
        app.on_close();
        app.on_exit_request();
    };
    ::testing::internal::CaptureStdout();
    app.on_close();
    ::testing::internal::GetCapturedStdout();
    // One box and one exit: the nested requests did nothing.
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(h.exits, std::vector<int>{0});
}

TEST(ExitSequence, TheDesktopsRequestSavesBothFilesAndShowsNoBox) {
    AppHarness h;
    auto& app = h.start();
    QDir().mkpath(schedule_file(h));
    int boxes = 0;
    app.dialogs.error = [&](QWidget*, const QString&, const QString&) { ++boxes; };
    ::testing::internal::CaptureStdout();
    app.on_exit_request();  // a termination signal, the end of the session
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(boxes, 0);
    // The box's title and message are printed in its place.
    EXPECT_NE(out.find("保存错误: 无法保存计划时间文件。\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Error during shutdown: " + schedule_file(h).toStdString()), std::string::npos) << out;
    EXPECT_TRUE(saved_layout(h));
    EXPECT_EQ(h.exits, std::vector<int>{0});
    // The boxes come back for the user's own exits.
    app.on_close();
    // A later on_close shows the box again.
    EXPECT_EQ(boxes, 1);
}

}  // namespace
}  // namespace zelkora
