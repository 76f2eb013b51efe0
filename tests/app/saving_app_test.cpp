#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "schedule/schedule_file.h"
#include "support/files.h"
#include "tests/ui/schedule_test_support.h"
#include "ui/settings_window.h"

namespace zelkora {
namespace {

using testing::AppHarness;
using testing::DialogLog;
using testing::entry;

std::string read(const QString& path) { return testing::contents(path).toStdString(); }

void write(const QString& path, const std::string& text) {
    testing::put(path, QByteArray::fromStdString(text));
}

#ifndef Q_OS_WIN
// Tells whether a file has been written since the last look. Files are
// replaced whole under a new inode; holding the old one open keeps its
// number from being handed out again.
class Writes {
public:
    explicit Writes(QString path) : path_(std::move(path)) { look(); }
    ~Writes() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Written since the last call?
    bool look() {
        struct stat st {};
        const bool exists = ::stat(QFile::encodeName(path_).constData(), &st) == 0;
        const bool written = exists && (fd_ < 0 || st.st_ino != ino_);
        if (written) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = ::open(QFile::encodeName(path_).constData(), O_RDONLY);
            ino_ = st.st_ino;
        }
        return written;
    }

private:
    QString path_;
    int fd_ = -1;
    ino_t ino_ = 0;
};
#endif

// A started program with its window shown and its start-up settled (the first
// frame's size and place are no change of the user's).
struct Started {
    AppHarness h;
    DialogLog log;
    TransparentTimerApp* app = nullptr;

    void start(const schedule::DeadlineList& schedule = {}) {
        if (!schedule.empty()) {
            QDir().mkpath(h.config_dir());
            write(h.schedule_file(), schedule::serialize_schedule(schedule));
        }
        h.wall_follows_clock = true;
        app = &testing::start_with_dialogs(h, log);
        app->random_below = [](int) { return 3; };
        h.window->show();
        settle();
    }
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // Lets `ms` pass, events included.
    void pass(int ms) {
        settle();
        h.clock.advance(ms);
    }
};

struct SavingTest : ::testing::Test, Started {};

// Each kind of change is in its file within 2 s, without an exit.
TEST(Saving, EachChangeIsOnDiskWithinTwoSeconds) {
    // At 10:00:05, when the changes come, b runs for 5 s more.
    const schedule::DeadlineList three = {entry("08:00:00", "09:00:00", "60'00\"", "a"),
                                          entry("10:00:05", "10:00:10", "00'05\"", "b"),
                                          entry("10:00:10", "11:00:00", "59'50\"", "c")};
    struct Case {
        const char* what;
        std::function<void(TransparentTimerApp&, DialogLog&)> change;
        bool schedule;      // which file shows it
        const char* text;   // a text the file holds afterwards and not before,
        bool gone = false;  // or the other way round
        int wait_ms = 2000;
    };
    const Case cases[] = {
        {"window moved", [](TransparentTimerApp& a, DialogLog&) { a.move_window(QPoint(300, 250)); }, false,
         "\"x\": 110"},
        {"window resized", [](TransparentTimerApp& a, DialogLog&) { a.root->resize(440, 170); }, false,
         "\"width\": 440"},
        {"opacity", [](TransparentTimerApp& a, DialogLog&) { a.change_opacity(); }, false,
         "\"opacity\": 0.15"},
        {"style", [](TransparentTimerApp& a, DialogLog&) { a.change_style(); }, false,
         "\"alert_fg_color\": \"red\""},
        {"start-up mode chosen in the settings window",
         [](TransparentTimerApp& a, DialogLog&) {
             a.show_settings_window();
             a.settings_window->mode_button(2)->click();
         },
         false, "\"default_mode\": \"resume_last\""},
        {"entry added",
         [](TransparentTimerApp& a, DialogLog&) {
             ui::EntryEditor* editor = a.add_or_edit_deadline();
             editor->title_entry()->setText(QStringLiteral("new one"));
             editor->save();
         },
         true, "new one"},
        {"entry deleted",
         [](TransparentTimerApp& a, DialogLog&) {
             a.show_deadline_window();
             a.tree->selectRow(0);
             a.remove_deadline();
         },
         true, "\"title\": \"a\"", true},
        {"list cleared",
         [](TransparentTimerApp& a, DialogLog&) {
             a.show_deadline_window();
             a.clear_deadline_list();
         },
         true, "[]"},
        {"CSV imported",
         [](TransparentTimerApp& a, DialogLog& l) {
             l.open_answer = QStringLiteral(ZELKORA_FIXTURES "/schedule/export.csv");
             a.show_deadline_window();
             a.import_from_csv();
         },
         true, "\"start_time\": \"09:00:00\""},
        {"a run handing over to the next entry",
         [](TransparentTimerApp& a, DialogLog&) {
             a.start_deadline_timer(QStringLiteral("start"));  // b, 5 s left
         },
         true, "\"title\": \"c\",\n        \"status\": \"正在计时\"", false, 5000 + 2000},
    };
    for (const Case& c : cases) {
        Started s;
        s.start(three);
        const QString file = c.schedule ? s.h.schedule_file() : s.h.config_file();
        s.pass(5000);
        const auto holds = [&] { return read(file).find(c.text) != std::string::npos; };
        ASSERT_EQ(holds(), c.gone) << c.what << "\n" << read(file);
        c.change(*s.app, s.log);
        s.pass(c.wait_ms);
        EXPECT_EQ(holds(), !c.gone) << c.what << "\n" << read(file);
        EXPECT_TRUE(s.h.exits.empty()) << c.what;
    }
}

#ifndef Q_OS_WIN  // these count writes by inode (Writes)
TEST_F(SavingTest, ABurstOfChangesIsOneWriteAndAStreamStillGetsWritten) {
    start();
    pass(5000);
    Writes config(h.config_file());
    for (int step = 0; step < 18; ++step) {  // a drag: 900 ms of moves
        app->move_window(QPoint(300 + step, 250));
        pass(50);
    }
    EXPECT_FALSE(config.look());
    pass(100);
    EXPECT_TRUE(config.look());
    pass(5000);
    EXPECT_FALSE(config.look());
    EXPECT_NE(read(h.config_file()).find("\"x\": 127"), std::string::npos) << read(h.config_file());

    // A drag that goes on and on is written as it goes, once a second at most.
    int writes = 0;
    for (int step = 0; step < 100; ++step) {  // 5 s of moves
        app->move_window(QPoint(400 + step, 250));
        pass(50);
        writes += config.look() ? 1 : 0;
    }
    EXPECT_GE(writes, 4);
    EXPECT_LE(writes, 5);
}

TEST_F(SavingTest, NothingIsWrittenWhenTheTextComesOutTheSame) {
    start();
    pass(5000);
    Writes config(h.config_file());
    for (int i = 0; i < 4; ++i) app->change_opacity();  // round the four levels
    const QPoint where = h.window->pos();
    app->move_window(QPoint(10, 10));
    h.window->move(where);
    pass(5000);
    EXPECT_FALSE(config.look());
}

// A fresh file keeps its one-line layout, and a counting timer writes its
// time at most once a minute; a stopped one writes nothing.
TEST_F(SavingTest, AnIdleProgramWritesNothingAndACountingOneOnceAMinute) {
    start();
    Writes config(h.config_file());
    Writes schedule(h.schedule_file());
    const std::string fresh = read(h.config_file());
    ASSERT_EQ(fresh.find('\n'), std::string::npos);  // the one-line fresh file
    ASSERT_TRUE(app->engine.running && !app->engine.paused);
    pass(59000);
    EXPECT_FALSE(config.look());
    EXPECT_EQ(read(h.config_file()), fresh);
    int writes = 0;
    for (int second = 0; second < 600; ++second) {
        pass(1000);
        writes += config.look() ? 1 : 0;
    }
    EXPECT_EQ(writes, 10);
    const std::string text = read(h.config_file());
    const std::string key = "\"last_time_remaining\": ";
    const std::int64_t saved = std::stoll(text.substr(text.find(key) + key.size()));
    EXPECT_GE(app->engine.time_remaining - saved, 0);  // counting up from 0
    EXPECT_LE(app->engine.time_remaining - saved, 60);

    app->toggle_pause();
    pass(2000);
    config.look();
    for (int minute = 0; minute < 10; ++minute) pass(60000);
    EXPECT_FALSE(config.look());
    EXPECT_FALSE(schedule.look());
}
#endif

// The remaining time for "resume_last" survives a crash to within a minute.
TEST_F(SavingTest, ACrashCostsResumeLastAtMostAMinute) {
    QDir().mkpath(h.config_dir());
    write(h.config_file(),
          R"({"Timer": {"last_time_remaining": 1200}, "Settings": {"default_mode": "resume_last"}})");
    start();
    pass(150000);
    const std::int64_t counted = app->engine.time_remaining;
    ASSERT_LT(counted, 1200 - 140);
    h.restart();  // no exit sequence: the process was gone at once
    EXPECT_GE(h.app->engine.time_remaining - counted, 0);
    EXPECT_LE(h.app->engine.time_remaining - counted, 61);
}

TEST_F(SavingTest, RestoredDefaultsStayTheFreshFileUntilTheNextChange) {
    start();
    app->change_opacity();
    pass(2000);
    app->show_settings_window();
    app->restore_defaults();
    const std::string fresh = read(h.config_file());
    ASSERT_EQ(fresh.find('\n'), std::string::npos);
    pass(10000);
    EXPECT_EQ(read(h.config_file()), fresh);
    app->change_style();
    pass(2000);
    EXPECT_NE(read(h.config_file()).find("\"alert_fg_color\": \"red\""), std::string::npos);
}

#ifndef Q_OS_WIN  // the reason is the POSIX system's wording
TEST_F(SavingTest, AFailedSaveIsSaidOnceAndTriedAgainWithTheNextChange) {
    start();
    ASSERT_TRUE(QFile::remove(h.config_file()));
    ASSERT_TRUE(QDir().mkpath(h.config_file()));  // a folder in the way
    ::testing::internal::CaptureStdout();
    app->change_opacity();
    pass(2000);
    app->change_opacity();
    pass(2000);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Zelkora: cannot save " + h.config_file().toStdString() + ": Is a directory\n");
    ASSERT_TRUE(QDir(h.config_file()).removeRecursively());
    app->change_opacity();
    pass(2000);
    EXPECT_NE(read(h.config_file()).find("\"opacity\": 0.65"), std::string::npos) << read(h.config_file());
}
#endif

// The desktop's checkpoint writes both files as they are and ends nothing.
TEST_F(SavingTest, ACheckpointSavesBothFilesAndTheProgramRunsOn) {
    start({entry("08:00:00", "09:00:00", "60'00\"", "a")});
    ASSERT_TRUE(QFile::remove(h.config_file()));
    ASSERT_TRUE(QFile::remove(h.schedule_file()));
    app->save_all_files();
    EXPECT_EQ(read(h.config_file()).rfind("{\n    \"Window\"", 0), 0u);
    EXPECT_NE(read(h.schedule_file()).find("\"title\": \"a\""), std::string::npos);
    EXPECT_TRUE(h.exits.empty());
    EXPECT_TRUE(app->engine.running);
}

#ifndef Q_OS_WIN  // standard output swapped with dup2
// SIGTERM while the exit sequence waits in its "保存错误" box: the box goes,
// the sequence ends, and the lines it printed before the box were out at once.
TEST(ExitWithABoxOpen, ATerminationSignalClosesTheBoxAndTheSequenceEnds) {
    AppHarness h;
    auto& app = h.start();  // the real message boxes
    QDir().mkpath(h.schedule_file());
    QFile::remove(h.config_file());
    QDir().mkpath(h.config_file());

    // Standard output into a file that can be read while the box is open.
    QTemporaryDir out_dir;
    const QByteArray out_path = QFile::encodeName(out_dir.filePath(QStringLiteral("out.txt")));
    std::fflush(stdout);
    const int saved_stdout = ::dup(STDOUT_FILENO);
    const int out_fd = ::open(out_path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out_fd, STDOUT_FILENO);
    ::close(out_fd);

    std::string printed_while_box_open;
    bool box_seen = false;
    QElapsedTimer since_signal;
    // Should the box stay, the test fails instead of waiting for ever.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    QTimer::singleShot(50, [&] {
        box_seen = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
        printed_while_box_open = read(QFile::decodeName(out_path));
        since_signal.start();
        guard.start(3000);
        app.on_exit_request();  // what SIGTERM does
    });
    app.on_close();
    const qint64 ended_after = since_signal.elapsed();

    std::fflush(stdout);
    ::dup2(saved_stdout, STDOUT_FILENO);
    ::close(saved_stdout);
    const std::string out = read(QFile::decodeName(out_path));

    EXPECT_TRUE(box_seen);
    EXPECT_LT(ended_after, 1000);
    EXPECT_NE(printed_while_box_open.find("Error during shutdown: " + h.config_file().toStdString()),
              std::string::npos)
        << printed_while_box_open;
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_NE(out.find("Error during shutdown: " + h.schedule_file().toStdString()), std::string::npos)
        << out;
    EXPECT_EQ(h.exits, std::vector<int>{0});
}
#endif

}  // namespace
}  // namespace zelkora
