/*
 * Drives the app through AppHarness to check how the schedule file in the config folder is
 * handled. It is loaded at start, taken into the list by the first build of the schedule window,
 * and written back by on_close, including failed saves and an unusable settings folder. The
 * CsvCase fixture starts the app with a two-entry list loaded and the window shown. Its tests
 * check CSV export and import through the boxes and file dialogs that DialogLog records, Ctrl+Z
 * take-backs and the Ctrl+A key. The helpers read and write raw bytes, so files are compared byte
 * for byte.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "schedule/schedule_file.h"
#include "tests/ui/schedule_test_support.h"
#include "ui/key_dispatcher.h"
#include "ui/schedule_window.h"

namespace zelkora {
namespace {

using testing::AppHarness;
using testing::DialogLog;
using testing::entry;

// The path the app reads and writes its schedule at, inside the harness's config folder; tests
// that make a folder at this path make the save fail.
QString schedule_file(const AppHarness& h) {
    return h.config_dir() + QStringLiteral("/Zelkora_schedule.json");
}

// ASSERT_TRUE in a void helper returns only from this helper on failure, so the calling test goes
// on; Truncate makes each call replace the whole file.
void write_file(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A path that cannot be opened, such as a missing file or a folder, reads as an empty array, so a
// check against expected bytes fails instead of aborting.
QByteArray read_file(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// A two-entry list whose first entry is completed and whose second has entry()'s default status;
// tests compare the loaded or saved list to it.
const schedule::DeadlineList kTwo = {
    entry("08:00:00", "09:00:00", "60'00\"", "早会", schedule::kStatusCompleted),
    entry("09:00:00", "09:30:00", "30'00\"", "写作"),
};

// The folder is made first because a fresh harness may not have it yet; the bytes are exactly what
// serialize_schedule gives, so a later byte comparison sees no reformatting.
void write_schedule(AppHarness& h, const schedule::DeadlineList& list) {
    QDir().mkpath(h.config_dir());
    write_file(schedule_file(h), QByteArray::fromStdString(schedule::serialize_schedule(list)));
}

// The file fills loaded_deadline_list at start, while deadline_list stays empty until
// show_deadline_window builds the window and takes the loaded entries into the list and its table.
TEST(ScheduleFile, LoadedAtStartUpAndTakenUpByTheFirstBuild) {
    AppHarness h;
    write_schedule(h, kTwo);
    auto& app = h.start();
    EXPECT_EQ(app.loaded_deadline_list, kTwo);
    EXPECT_TRUE(app.deadline_list.empty());
    app.show_deadline_window();
    EXPECT_EQ(app.deadline_list.size(), 2u);
    EXPECT_EQ(app.tree->model()->rowCount(), 2);
}

// With the window never opened, on_close saves the loaded list, so the file's bytes must match
// what was written; the exit code is 0.
TEST(ScheduleFile, NeverOpenedWritesTheLoadedScheduleBackUnchanged) {
    AppHarness h;
    write_schedule(h, kTwo);
    const QByteArray before = read_file(schedule_file(h));
    auto& app = h.start();
    app.on_close();
    EXPECT_EQ(h.exits, std::vector<int>{0});
    EXPECT_EQ(read_file(schedule_file(h)), before);
}

// Once the window has taken the list, clearing it is what gets saved, and the file becomes an
// empty JSON array.
TEST(ScheduleFile, OpenedAndClearedWritesAnEmptyArray) {
    AppHarness h;
    DialogLog log;
    write_schedule(h, kTwo);
    auto& app = testing::start_with_dialogs(h, log);
    app.show_deadline_window();
    app.clear_deadline_list();
    app.on_close();
    EXPECT_EQ(read_file(schedule_file(h)), "[]");
}

// No file gives an empty loaded list and no error box; the exit then creates the file holding an
// empty array.
TEST(ScheduleFile, MissingFileGivesAnEmptyScheduleAndIsCreatedAtExit) {
    AppHarness h;
    auto& app = h.start();
    EXPECT_TRUE(app.loaded_deadline_list.empty());
    app.on_close();
    EXPECT_EQ(read_file(schedule_file(h)), "[]");
}

TEST(ScheduleFile, AFailedSaveShowsItsBoxAndTheExitGoesOn) {
    AppHarness h;
    DialogLog log;
    auto& app = testing::start_with_dialogs(h, log);
    // The folder blocks the write, so exactly one error box is recorded and the exit code is still
    // 0.
    QDir().mkpath(schedule_file(h));  // a folder where the file should go
    app.on_close();
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0].title, QString::fromUtf8("保存错误"));
    EXPECT_EQ(log.errors[0].text, QString::fromUtf8("无法保存计划时间文件。"));
    EXPECT_EQ(h.exits, std::vector<int>{0});
}

// A file that could not be read is kept as .bak before it is replaced; when
// that cannot be done, the exit says so and leaves the file as it was.
TEST(ScheduleFile, AnUnreadableFileThatCannotBeKeptIsLeftWhole) {
    AppHarness h;
    DialogLog log;
    QDir().mkpath(h.config_dir());
    // These bytes do not parse as a schedule, so start-up cannot read the file.
    const QByteArray broken = "[{\"title\": \"\xe6\x97\xa9\xe4\xbc\x9a\", oops";
    write_file(schedule_file(h), broken);
    const QString bak = schedule_file(h) + QStringLiteral(".bak");
    // With a folder already at the .bak path the unreadable file cannot be kept aside, so the save
    // must stop and report instead of overwriting it.
    ASSERT_TRUE(QDir().mkpath(bak));  // root cannot put a file in its place either
    write_file(bak + QStringLiteral("/older"), "older");
    auto& app = testing::start_with_dialogs(h, log);
    app.show_deadline_window();
    app.deadline_list = kTwo;
    app.on_close();
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0].title, QString::fromUtf8("保存错误"));
    EXPECT_EQ(log.errors[0].text, QString::fromUtf8("无法保存计划时间文件。"));
    // The broken file and the content of the .bak folder both stay as they were.
    EXPECT_EQ(read_file(schedule_file(h)), broken);
    EXPECT_EQ(read_file(bak + QStringLiteral("/older")), "older");
    EXPECT_EQ(h.exits, std::vector<int>{0});
}

// The app is built by hand with config_dir_usable false, so a valid schedule file in that folder
// is neither loaded nor overwritten at close by the changed list.
TEST(ScheduleFile, AnUnusableSettingsFolderIsNeitherReadNorWritten) {
    QTemporaryDir dir;
    testing::FakeScheduler clock;
    testing::RecordingSound sound;
    const QString file = dir.path() + QStringLiteral("/Zelkora_schedule.json");
    write_file(file, QByteArray::fromStdString(schedule::serialize_schedule(kTwo)));
    ui::MainWindow window;
    AppDeps deps;
    deps.scheduler = &clock;
    // A fixed clock, so the test does not depend on the machine's time.
    deps.now = [] { return QDateTime(QDate(2026, 3, 14), QTime(10, 0, 0)); };
    deps.sound = &sound;
    deps.config_dir = dir.path();
    deps.config_dir_usable = false;
    // exit_process does nothing, so on_close returns to the test instead of ending the process.
    deps.exit_process = [](int) {};
    deps.start_clock_refresh = false;
    TransparentTimerApp app(&window, std::move(deps));
    EXPECT_TRUE(app.loaded_deadline_list.empty());
    app.show_deadline_window(false);
    app.deadline_list = kTwo;
    app.deadline_list.pop_back();
    app.on_close();
    EXPECT_EQ(read_file(file), QByteArray::fromStdString(schedule::serialize_schedule(kTwo)));
}

// ---- CSV

struct CsvCase : ::testing::Test {
    AppHarness h;  // 2026-03-14 10:00:00
    DialogLog log;
    QTemporaryDir out;
    TransparentTimerApp* app = nullptr;
    void SetUp() override {
        app = &testing::start_with_dialogs(h, log);
        // This is set before show_deadline_window so the first build takes these two entries, and
        // every CSV test starts with them in deadline_list.
        app->loaded_deadline_list = kTwo;
        app->show_deadline_window();
    }
};

// With an empty list the export returns before any save dialog and shows only an info box.
TEST_F(CsvCase, ExportOfAnEmptyScheduleOnlySaysSo) {
    app->deadline_list.clear();
    app->export_to_csv();
    EXPECT_EQ(log.save_calls, 0);
    ASSERT_EQ(log.infos.size(), 1u);
    EXPECT_EQ(log.infos[0].title, QString::fromUtf8("信息"));
    EXPECT_EQ(log.infos[0].text, QString::fromUtf8("没有可导出的数据。"));
}

TEST_F(CsvCase, ExportWritesTheChosenFileAndReportsItsPath) {
    const QString path = out.filePath(QStringLiteral("plan.csv"));
    log.save_answer = path;
    app->export_to_csv();
    // The suggested name is formed from the harness clock's date and time, joined by an
    // underscore.
    EXPECT_EQ(log.initial_name, "20260314_100000.csv");
    EXPECT_EQ(log.filters, (QStringList{QString::fromUtf8("CSV 文件 (*.csv)"), "All Files (*.*)"}));
    EXPECT_EQ(log.suffix, "csv");
    const QByteArray bytes = read_file(path);
    // The file opens with a three-byte prefix and the header row. The second entry ended at
    // 09:30:00, before the harness's 10:00:00, so its row, which ends the file, carries 时间已过.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF" "序号,开始时间,结束时间,持续时间,主题内容,状态\n"));
    EXPECT_TRUE(bytes.endsWith("2,09:00:00,09:30:00,30'00\",写作,时间已过\n"));
    ASSERT_EQ(log.infos.size(), 1u);
    EXPECT_EQ(log.infos[0].title, QString::fromUtf8("导出成功"));
    EXPECT_EQ(log.infos[0].text, QString::fromUtf8("数据已成功导出到 ") + path);
    EXPECT_TRUE(log.errors.empty());

    // Cancelled: no file, no box.
    log.save_answer.clear();
    // An empty answer stands for a cancelled dialog, so boxes() stays at the single success box
    // from before.
    app->export_to_csv();
    EXPECT_EQ(log.boxes(), 1);
}

TEST_F(CsvCase, AnExportPathThatCannotBeWrittenIsAnErrorAndNoSuccess) {
    // The folder missing does not exist, so opening fails. The error text names the path in native
    // separators, no file is made and the list is untouched.
    const QString path = out.filePath(QStringLiteral("missing/plan.csv"));
    log.save_answer = path;
    const schedule::DeadlineList before = app->deadline_list;
    app->export_to_csv();
    EXPECT_TRUE(log.infos.empty());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0].title, QString::fromUtf8("错误"));
    EXPECT_TRUE(log.errors[0].text.contains(QDir::toNativeSeparators(path)));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(app->deadline_list, before);
}

TEST_F(CsvCase, ImportAppendsTheFileAndRefreshes) {
    const QString path = out.filePath(QStringLiteral("in.csv"));
    // The rows are a header that is skipped, a row with only start and end, a row too short to use
    // (dropped without an error), and a row that crosses midnight, all ending in CRLF.
    write_file(path, "header\r\n1,09:30:00,10:30:00\r\n2,x\r\n3,23:30:00,00:15:00,,夜班,完成计时\r\n");
    log.open_answer = path;
    app->import_from_csv();
    EXPECT_EQ(log.suffix, "csv");
    EXPECT_EQ(log.filters.size(), 2);
    EXPECT_TRUE(log.errors.empty());
    ASSERT_EQ(app->deadline_list.size(), 4u);
    // The duration is derived from start and end: 09:30:00 to 10:30:00 is 60 minutes, written
    // without padded seconds. The entry holds the harness's 10:00:00, so it is running.
    EXPECT_EQ(app->deadline_list[2].duration, "60'0\"");
    EXPECT_EQ(app->deadline_list[2].status, schedule::kStatusRunning);  // by the clock
    // 23:30:00 to 00:15:00 wraps past midnight, so 30 + 15 = 45 minutes. The status column from
    // the file is not kept; the status is worked out from the clock instead.
    EXPECT_EQ(app->deadline_list[3].duration, "45'0\"");  // across midnight
    EXPECT_EQ(app->deadline_list[3].status, schedule::kStatusWaiting);  // tonight
    EXPECT_EQ(app->tree->model()->rowCount(), 4);
}

TEST_F(CsvCase, FailedImportShowsItsBoxKeepsWhatCameBeforeAndStillRefreshes) {
    const QString path = out.filePath(QStringLiteral("bad.csv"));
    // Row 1 is taken. Row 2's start has no seconds, which stops the import with one error, so row
    // 3 is never read: two loaded plus one gives 3, and the table is still refreshed.
    write_file(path, "h\n1,11:00:00,11:30:00\n2,9:00,10:00:00\n3,12:00:00,12:30:00\n");
    log.open_answer = path;
    app->import_from_csv();
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0].title, QString::fromUtf8("导入失败"));
    EXPECT_TRUE(log.errors[0].text.startsWith(QString::fromUtf8("导入数据时出现错误: ")));
    EXPECT_EQ(app->deadline_list.size(), 3u);
    EXPECT_EQ(app->tree->model()->rowCount(), 3);

    // An empty file is an error too, so a second box is recorded.
    write_file(path, "");
    app->import_from_csv();
    EXPECT_EQ(log.errors.size(), 2u);
}

// Even with no file chosen, the import refreshes statuses from the clock. The hand-set completed
// status of the entry that ended at 09:30:00 is therefore replaced by passed.
TEST_F(CsvCase, ACancelledImportStillRefreshes) {
    app->deadline_list[1].status = schedule::kStatusCompleted;
    app->import_from_csv();
    EXPECT_EQ(log.open_calls, 1);
    EXPECT_EQ(log.boxes(), 0);
    EXPECT_EQ(app->deadline_list[1].status, schedule::kStatusPassed);
}

// ---- taking back a clear, a delete or an import

// Ctrl+Z in the schedule window, and "撤销" in the box after a clear, bring
// back the list as it was before the last of them (one at a time, the last
// first); the schedule file follows, as after every change.
TEST_F(CsvCase, CtrlZTakesBackTheLastClearDeleteOrImportAndTheFileFollows) {
    // Joins the current titles with commas, so an empty list gives an empty string.
    const auto titles = [&] {
        QStringList t;
        for (const schedule::DeadlineEntry& e : app->deadline_list) t << QString::fromStdString(e.title);
        return t.join(',');
    };
    const QString both = titles();
    ASSERT_EQ(both, QString::fromUtf8("早会,写作"));
    // Keys are sent to the tree so that the schedule window's shortcuts apply; Ctrl is the default
    // modifier.
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
        QTest::keyClick(app->tree, k, mods);
    };

    app->tree->selectRow(0);
    key(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(titles(), QString::fromUtf8("写作"));
    key(Qt::Key_Z);
    EXPECT_EQ(titles(), both);

    const QString path = out.filePath(QStringLiteral("in.csv"));
    write_file(path, "header\r\n1,09:30:00,10:30:00,,读书\r\n");
    log.open_answer = path;
    key(Qt::Key_I);
    EXPECT_EQ(titles(), QString::fromUtf8("早会,写作,读书"));
    key(Qt::Key_Z);
    EXPECT_EQ(titles(), both);

    log.take_back_answer = true;  // the box's "撤销"
    // Ctrl+X clears the list. The box offers 撤销 and the log accepts it, so the list comes back at
    // once and the offer is recorded.
    key(Qt::Key_X);
    EXPECT_EQ(titles(), both);
    EXPECT_EQ(log.take_back_offers, QStringList{QString::fromUtf8("撤销")});
    EXPECT_EQ(log.infos.back().title, QString::fromUtf8("清空成功"));
    log.take_back_answer = false;
    key(Qt::Key_X);
    EXPECT_EQ(titles(), QString());
    key(Qt::Key_X);  // nothing cleared: nothing to take back is offered
    EXPECT_EQ(log.take_back_offers.size(), 2);
    // This takes back the second clear, the one whose box was declined.
    key(Qt::Key_Z);
    EXPECT_EQ(titles(), both);

    // Two deletes, each its own step, which Ctrl+Z then takes back one at a time, the newest
    // first.
    for (int i = 0; i < 2; ++i) {
        app->tree->selectRow(0);
        key(Qt::Key_Delete, Qt::NoModifier);
    }
    EXPECT_EQ(titles(), QString());
    key(Qt::Key_Z);
    EXPECT_EQ(titles(), QString::fromUtf8("写作"));
    key(Qt::Key_Z);
    EXPECT_EQ(titles(), both);
    key(Qt::Key_Z);  // nothing left to take back
    EXPECT_EQ(titles(), both);

    // After two seconds of harness time the file holds the two restored entries and not the
    // imported one that was taken back.
    h.seconds(2);
    const QString saved = QString::fromUtf8(read_file(schedule_file(h)));
    EXPECT_TRUE(saved.contains(QString::fromUtf8("早会")) && saved.contains(QString::fromUtf8("写作"))) << saved.toStdString();
    EXPECT_FALSE(saved.contains(QString::fromUtf8("读书")));
}

// "提前开始(a)" has its key, as its three neighbours have theirs.
TEST_F(CsvCase, CtrlARunsTheAdvanceButton) {
    // Ctrl+A is bound only in the schedule window: find gives an action for that window and none
    // for the main window.
    const ui::KeyDispatcher::Action* action = app->keys->find(Qt::CTRL | Qt::Key_A, app->deadline_window);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(app->keys->find(Qt::CTRL | Qt::Key_A, h.window.get()), nullptr);
    // With no run, advancing has nothing to advance from, and says so.
    QTest::keyClick(app->tree, Qt::Key_A, Qt::ControlModifier);
    // With no run, the advance action only shows this info box.
    ASSERT_EQ(log.infos.size(), 1u);
    EXPECT_EQ(log.infos[0].text, QString::fromUtf8("全部计划计时已经完成。"));
}

}  // namespace
}  // namespace zelkora
