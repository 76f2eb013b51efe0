#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "tests/ui/schedule_test_support.h"
#include "ui/schedule_window.h"
#include "ui/spin_field.h"

namespace zelkora {
namespace {

using schedule::EditorField;
using testing::AppHarness;
using testing::DialogLog;
using testing::entry;

// The app at 10:00:00 with its wall clock running on with the ticks.
// Types into a field as the user would: select all, then the keys.
void type(ui::EntryEditor* editor, EditorField f, const char* text) {
    QLineEdit* edit = editor->field(f)->line_edit();
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromUtf8(text));
}

struct RunApp : ::testing::Test {
    AppHarness h;
    DialogLog log;
    TransparentTimerApp* app = nullptr;
    void start(schedule::DeadlineList list) {
        h.wall_follows_clock = true;
        app = &testing::start_with_dialogs(h, log);
        app->loaded_deadline_list = std::move(list);
    }
    QString label() const { return app->start_button->text(); }
    std::vector<bool> enabled() const {
        return {app->schedule_button->isEnabled(), app->postpone_button->isEnabled(),
                app->advance_button->isEnabled(), app->start_button->isEnabled()};
    }
    std::string stdout_of(const std::function<void()>& f) {
        ::testing::internal::CaptureStdout();
        f();
        return ::testing::internal::GetCapturedStdout();
    }
};

TEST_F(RunApp, TheRunButtonsShowTheState) {
    start({entry("10:00:00", "10:00:10", "00'10\"", "a"), entry("10:00:10", "10:30:00", "29'50\"", "b")});
    app->show_deadline_window();
    EXPECT_EQ(label(), QString::fromUtf8("立即开始(s)"));
    app->start_button->click();
    EXPECT_EQ(label(), QString::fromUtf8("取消计时(s)"));
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(app->root->time_label->text(), "00:10");
    app->start_button->click();  // cancels
    EXPECT_EQ(label(), QString::fromUtf8("立即开始(s)"));
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true}));
    EXPECT_TRUE(app->engine.paused);
    EXPECT_EQ(app->schedule_button->text(), QString::fromUtf8("按计划开始(g)"));
    EXPECT_EQ(app->postpone_button->text(), QString::fromUtf8("顺延计时(p)"));
    EXPECT_EQ(app->advance_button->text(), QString::fromUtf8("提前开始(a)"));
    app->advance_button->click();
    EXPECT_EQ(app->deadline_list[*app->current_timer_index()].title, "b");
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, true}));
}

// A run works on the schedule window without bringing it up: built hidden
// when there is none yet, and a hidden one stays hidden, whatever the mode.
TEST_F(RunApp, ARunLeavesTheScheduleWindowHidden) {
    start({entry("10:00:00", "10:30:00", "30'00\"", "a"), entry("10:30:00", "11:00:00", "30'00\"", "b")});
    h.window->show();
    QTest::keyClick(h.window.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_NE(app->deadline_window, nullptr);
    EXPECT_EQ(label(), QString::fromUtf8("取消计时(s)"));
    EXPECT_TRUE(app->deadline_window->isHidden());

    app->show_deadline_window();
    app->hide_deadline_window();  // its Esc
    // Each command cancels the run on or starts one; the label shows which.
    const char* modes[] = {"start", "advance", "postpone", "postpone", "scheduled", "scheduled"};
    bool on = true;
    for (const char* mode : modes) {
        app->start_deadline_timer(QString::fromLatin1(mode));
        on = !on;
        EXPECT_EQ(label(), QString::fromUtf8(on ? "取消计时(s)" : "立即开始(s)")) << mode;
        EXPECT_TRUE(app->deadline_window->isHidden()) << mode;
    }
    QTest::keyClick(h.window.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(label(), QString::fromUtf8("立即开始(s)"));
    EXPECT_TRUE(app->deadline_window->isHidden());
}

TEST_F(RunApp, AScheduleRunsThroughByItselfIntoOvertime) {
    start({entry("10:00:00", "10:00:03", "00'03\"", "a"), entry("10:00:05", "10:00:07", "00'02\"", "b")});
    std::string out = stdout_of([&] { app->start_deadline_timer(QStringLiteral("scheduled")); });
    EXPECT_EQ(out, "[DEBUG] Starting scheduled timer for entry 0, remaining time: 3 seconds\n");
    out = stdout_of([&] { h.seconds(10); });
    EXPECT_EQ(out, "[DEBUG] All entries completed, entering overtime mode.\n");
    ASSERT_EQ(app->deadline_list.size(), 3u);
    EXPECT_EQ(app->deadline_list[1].title, schedule::kGapTitle);
    EXPECT_EQ(app->deadline_list[1].duration, "0'2\"");
    EXPECT_TRUE(app->engine.counting_up);
    EXPECT_EQ(label(), QString::fromUtf8("立即开始(s)"));
}

TEST_F(RunApp, MessageBoxesAreInformationBoxesTitledInfo) {
    start({});
    app->start_deadline_timer();
    ASSERT_EQ(log.infos.size(), 1u);
    EXPECT_EQ(log.infos[0].title, QString::fromUtf8("信息"));
    EXPECT_EQ(log.infos[0].text, QString::fromUtf8("没有设置任何截止时间, 请添加计时计划。"));
    EXPECT_TRUE(app->deadline_window->isVisible());
    app->deadline_list = {entry("08:00:00", "09:00:00", "60'00\"", "a")};
    app->start_deadline_timer(QStringLiteral("start"));
    EXPECT_EQ(log.infos.back().text, QString::fromUtf8("所有截止时间均已过。"));
    EXPECT_EQ(log.errors.size(), 0u);
}

// A run's box belongs to a window the user sees: the schedule window while it
// is shown, the main window while it is hidden (never opened, or closed).
TEST_F(RunApp, RunBoxesBelongToAShownWindow) {
    start({});
    h.window->show();
    app->start_deadline_timer();  // builds the schedule window hidden
    ASSERT_EQ(log.infos.size(), 1u);
    EXPECT_EQ(log.infos[0].parent, h.window.get());
    app->hide_deadline_window();  // shown after that box; Escape
    app->deadline_list = {entry("08:00:00", "09:00:00", "60'00\"", "a")};
    app->start_deadline_timer();
    ASSERT_EQ(log.infos.size(), 2u);
    EXPECT_EQ(log.infos[1].text, QString::fromUtf8("所有截止时间均已过。"));
    EXPECT_EQ(log.infos[1].parent, h.window.get());
    app->show_deadline_window();
    app->start_deadline_timer();
    ASSERT_EQ(log.infos.size(), 3u);
    EXPECT_EQ(log.infos[2].parent, app->deadline_window);
}

// The fault as a user met it: an Edit dialog saved into its old row number
// after a row above it was deleted.
TEST_F(RunApp, AnEditorSavesIntoItsOwnEntryWhateverHappenedToTheList) {
    start({entry("09:00:00", "09:30:00", "30'00\"", "Task A"),
           entry("09:30:00", "10:00:00", "30'00\"", "Task B"),
           entry("10:00:00", "10:30:00", "30'00\"", "Task C")});
    app->show_deadline_window();
    ui::EntryEditor* editor = app->add_or_edit_deadline(1);
    editor->title_entry()->setText(QStringLiteral("Task B2"));
    app->tree->selectRow(0);
    app->remove_deadline();
    editor->save();
    std::vector<std::string> titles;
    for (const auto& e : app->deadline_list) titles.push_back(e.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Task B2", "Task C"}));

    // Its entry deleted meanwhile: said so, nothing changed, the dialog stays.
    ui::EntryEditor* orphan = app->add_or_edit_deadline(1);
    app->tree->selectRow(1);
    app->remove_deadline();
    const schedule::DeadlineList before = app->deadline_list;
    orphan->save();
    EXPECT_EQ(app->deadline_list, before);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0].text, QString::fromUtf8("这条计划已被删除，修改没有保存。"));
    EXPECT_TRUE(orphan->isVisible());
}

TEST_F(RunApp, AnotherEditorsInsertionDoesNotRedirectASave) {
    start({entry("09:00:00", "09:30:00", "30'00\"", "A"), entry("11:00:00", "11:30:00", "30'00\"", "C")});
    app->show_deadline_window();
    ui::EntryEditor* edit_c = app->add_or_edit_deadline(1);
    ui::EntryEditor* add = app->add_or_edit_deadline();
    type(add, EditorField::StartHour, "10");
    type(add, EditorField::StartMinute, "0");
    type(add, EditorField::EndHour, "10");
    type(add, EditorField::EndMinute, "30");
    type(add, EditorField::DurationMinutes, "30");
    add->title_entry()->setText(QStringLiteral("B"));
    add->save();  // lands between A and C (with gap entries around it)
    edit_c->title_entry()->setText(QStringLiteral("C2"));
    edit_c->save();
    EXPECT_EQ(app->deadline_list.back().title, "C2");
    int bs = 0;
    for (const auto& e : app->deadline_list) bs += e.title == "B";
    EXPECT_EQ(bs, 1);
}

// Each editor compares the user's changes with its own values.
TEST_F(RunApp, EachEditorsFirstChangeIsReadAgainstItsOwnValues) {
    start({entry("11:00:00", "12:00:00", "60'00\"", "a")});
    // Typing end hour 13 in an edit dialog moves the start; it is not set back to 12.
    ui::EntryEditor* edit = app->add_or_edit_deadline(0);
    type(edit, EditorField::EndHour, "13");
    h.seconds(1);
    EXPECT_EQ(edit->fields()[EditorField::EndHour], "13");
    EXPECT_EQ(edit->fields()[EditorField::StartHour], "12");
    edit->close();
    // Typing the duration of the editor before in a new add dialog moves its
    // end, not its start (which would lay the entry on top of the one before).
    ui::EntryEditor* add = app->add_or_edit_deadline();
    type(add, EditorField::DurationMinutes, "60");
    h.seconds(1);
    EXPECT_EQ(add->fields()[EditorField::StartHour], "12");
    EXPECT_EQ(add->fields()[EditorField::EndHour], "13");
}

// Every change made in the schedule window during a run reaches the run at once.
TEST_F(RunApp, TheRunFollowsEditsDeletesAndImportsMadeInTheWindow) {
    start({entry("10:00:00", "10:00:10", "00'10\"", "a"), entry("10:00:10", "10:00:20", "00'10\"", "b"),
           entry("10:00:20", "10:00:30", "00'10\"", "c")});
    app->show_deadline_window();
    app->start_deadline_timer(QStringLiteral("start"));
    const auto counting = [&] { return app->deadline_list.at(app->current_timer_index().value()).title; };
    EXPECT_EQ(app->engine.initial_time, 11);

    h.seconds(2);  // a's end moved 5 s later in its editor
    ui::EntryEditor* editor = app->add_or_edit_deadline(0);
    type(editor, EditorField::EndSecond, "15");
    editor->save();
    EXPECT_EQ(counting(), "a");
    EXPECT_EQ(app->engine.initial_time, 14);                  // 13 s to 10:00:15, plus one
    EXPECT_EQ(app->deadline_list[1].start_time, "10:00:15");  // b pushed behind it

    h.seconds(2);  // a deleted: a gap entry up to b
    app->tree->selectRow(0);
    app->remove_deadline();
    EXPECT_EQ(counting(), schedule::kGapTitle);
    EXPECT_EQ(app->engine.initial_time, 11);
    EXPECT_EQ(app->root->time_label->text(), "00:10");

    h.seconds(2);  // the list cleared, then the same plan imported
    app->clear_deadline_list();
    const QString csv = h.dir.filePath(QStringLiteral("plan.csv"));
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("序号,开始时间,结束时间,持续时间,主题内容,状态\n1,10:00:00,10:00:30,0'30\",x,\n");
    }
    log.open_answer = csv;
    app->import_from_csv();
    EXPECT_EQ(counting(), "x");
    EXPECT_EQ(app->engine.initial_time, 25);  // 24 s to 10:00:30, plus one
    EXPECT_EQ(label(), QString::fromUtf8("取消计时(s)"));

    const std::string out = stdout_of([&] { h.seconds(30); });
    EXPECT_EQ(out, "[DEBUG] All entries completed, entering overtime mode.\n");
    EXPECT_EQ(label(), QString::fromUtf8("立即开始(s)"));
    // The table was refreshed at the end: x is no longer shown running.
    EXPECT_EQ(app->tree->model()->index(0, 5).data().toString(), QString::fromUtf8("时间已过"));
}

TEST_F(RunApp, AQuickCountdownDuringARunIsNotSetAgainByAClockJump) {
    start({entry("10:00:00", "11:00:00", "60'00\"", "a")});
    app->start_deadline_timer(QStringLiteral("start"));
    std::string out = stdout_of([&] {
        h.now = h.now.addSecs(600);  // the clock is set forward
        h.seconds(1);
    });
    EXPECT_EQ(out,
              "[DEBUG] Clock moved by 600 seconds, countdown set again: 2999 seconds to the entry's end\n");
    EXPECT_EQ(app->engine.time_remaining, 2998);
    app->quick_timer(60);
    out = stdout_of([&] {
        h.now = h.now.addSecs(600);
        h.seconds(1);
    });
    EXPECT_EQ(out, "");
    EXPECT_EQ(app->engine.time_remaining, 58);
}

// The app reads the local time's offset from its clock: at a daylight-saving
// switch the run moves with the local time, and the table shows the entry it
// counts. The zone is named, so the machine's own zone does not matter.
TEST_F(RunApp, ADaylightSavingSwitchMovesTheRunWithTheLocalTime) {
    const QTimeZone berlin("Europe/Berlin");
    if (!berlin.isValid()) GTEST_SKIP() << "no time zone data for Europe/Berlin";
    struct Case {
        const char* name;
        QDateTime utc;  // half a second before the switch
        const char* a_start;
        const char* line;
        std::int64_t showing;                // the countdown just after the switch
        std::vector<const char*> statuses;   // of the table's rows then
    };
    const Case cases[] = {
        {"spring: 02:00 CET is 03:00 CEST", QDateTime(QDate(2027, 3, 28), QTime(0, 59, 59, 500), Qt::UTC),
         "01:59:00", "[DEBUG] Clock moved by 3600 seconds, countdown set again: 60 seconds to the entry's end\n", 59,
         {"正在计时", "等待计时"}},
        {"autumn: 03:00 CEST is 02:00 CET", QDateTime(QDate(2027, 10, 31), QTime(0, 59, 59, 500), Qt::UTC),
         "02:59:00", "[DEBUG] Clock moved by -3600 seconds, countdown set again: 3539 seconds to the entry's end\n",
         3538, {"正在计时", "等待计时", "等待计时"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.now = c.utc.addSecs(-30).toTimeZone(berlin);
        start({entry(c.a_start, "03:01:00", "02'00\"", "a"), entry("03:01:00", "03:02:00", "01'00\"", "b")});
        app->start_deadline_timer(QStringLiteral("start"));
        const std::string out = stdout_of([&] { h.seconds(31); });
        EXPECT_EQ(out, c.line);
        EXPECT_EQ(app->engine.time_remaining, c.showing);
        QAbstractItemModel* table = app->tree->model();
        ASSERT_EQ(table->rowCount(), static_cast<int>(c.statuses.size()));
        for (int row = 0; row < table->rowCount(); ++row)
            EXPECT_EQ(table->index(row, 5).data().toString(), QString::fromUtf8(c.statuses[static_cast<std::size_t>(row)]))
                << row;
        h.app.reset();
        h.window.reset();
    }
}

}  // namespace
}  // namespace zelkora
