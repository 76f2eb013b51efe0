/*
 * Drives the add and edit dialog through the application harness as a user would, by typing,
 * pressing keys and committing input-method text. The harness clock is fake: advancing it fires
 * the editor's recomputation of the end time, which waits 300 ms after the last change and
 * restarts on every change. Saves are checked in app->deadline_list, and error boxes are checked
 * in the DialogLog that start_with_dialogs wires up. The last test calls step_spin_text directly,
 * without a dialog.
 */
#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/ui/schedule_test_support.h"
#include "ui/spin_field.h"

namespace zelkora {
namespace {

using schedule::EditorField;
using testing::AppHarness;
using testing::entry;

// Types into a field as the user would: select all, then the keys.
void type(ui::EntryEditor* editor, EditorField f, const QString& text) {
    // Selecting all first makes the typed keys replace the field's text rather than add to it.
    QLineEdit* edit = editor->field(f)->line_edit();
    edit->selectAll();
    // keyClicks with an empty string would type nothing, so an empty text is reached by deleting
    // the selection.
    if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
    else QTest::keyClicks(edit, text);
}

// Reads the text the field shows, which may differ from what a save stores, for example an
// out-of-range minute kept as typed.
QString shown(ui::EntryEditor* editor, EditorField f) { return editor->field(f)->text(); }

struct EditorCase : ::testing::Test {
    AppHarness h;  // 10:00:00
    testing::DialogLog log;
    TransparentTimerApp* app = nullptr;
    // Every test starts with the application running and its dialogs recorded in log instead of
    // shown.
    void SetUp() override { app = &testing::start_with_dialogs(h, log); }
    // With no index the application opens an add dialog; the pointer is returned even when null so
    // that each test fails on its own assertion.
    ui::EntryEditor* add() {
        ui::EntryEditor* e = app->add_or_edit_deadline();
        EXPECT_NE(e, nullptr);
        return e;
    }
};

TEST_F(EditorCase, AddDialogLooksAsItShould) {
    ui::EntryEditor* e = add();
    EXPECT_EQ(e->windowTitle(), QString::fromUtf8("添加计划时间"));
    EXPECT_TRUE(e->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(e->size(), QSize(550, 130));
    const QSize screen = h.window->screen()->geometry().size();
    // The 550 by 130 dialog is centred by taking half its width (275) and half its height (65) off
    // the screen's centre; a 1920 by 1080 screen gives (685, 475).
    EXPECT_EQ(e->pos(), QPoint(int(screen.width() / 2.0 - 275), int(screen.height() / 2.0 - 65)));
    EXPECT_EQ(e->save_button()->text(), QString::fromUtf8("添加"));
    QStringList labels;
    for (QLabel* l : e->findChildren<QLabel*>()) labels << l->text();
    for (const char* t : {"开始时间:", "  时长:", " 分 ", "  秒 ", "截止时间:", "  主题:"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(t))) << t;
    QLineEdit* minute = e->field(EditorField::StartMinute)->line_edit();
    EXPECT_EQ(minute->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(minute->font().family(), "Helvetica");
    EXPECT_EQ(minute->font().pointSize(), 14);
    // The schedule window exists (hidden) behind every editor.
    ASSERT_NE(app->deadline_window, nullptr);
    EXPECT_FALSE(app->deadline_window->isVisible());
    // Empty schedule: start and end at the clock, no duration.
    for (EditorField f : {EditorField::StartHour, EditorField::EndHour}) EXPECT_EQ(shown(e, f), "10");
    EXPECT_EQ(shown(e, EditorField::DurationMinutes), "0");
    EXPECT_FALSE(e->recompute_pending());  // filling the fields arms nothing
}

// A zero duration is saved as one minute, yet the end is not pushed forward and stays equal to the
// start.
TEST_F(EditorCase, UntouchedAddSavesOneMinuteWithEndEqualToStart) {
    ui::EntryEditor* e = add();
    e->save_button()->click();
    ASSERT_EQ(app->deadline_list.size(), 1u);
    const auto& saved = app->deadline_list[0];
    EXPECT_EQ(saved.start_time, "10:00:00");
    EXPECT_EQ(saved.end_time, "10:00:00");
    EXPECT_EQ(saved.duration, "01'00\"");
    EXPECT_EQ(saved.status, schedule::kStatusRunning);  // refreshed by the clock
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(app->tree->model()->rowCount(), 1);
}

// With 0 minutes and 30 seconds the saved duration is 01'30"; the clock never advances, so no
// recomputation runs and the end stays at the start.
TEST_F(EditorCase, ThirtySecondsWithoutMinutesSavesOneMinuteThirty) {
    ui::EntryEditor* e = add();
    type(e, EditorField::DurationSeconds, "30");
    e->save_button()->click();
    ASSERT_EQ(app->deadline_list.size(), 1u);
    EXPECT_EQ(app->deadline_list[0].duration, "01'30\"");
    EXPECT_EQ(app->deadline_list[0].end_time, "10:00:00");
}

// Start 10:75:00 with a zero duration carries into an end of 11:15:00 once 300 ms have passed, not
// at 299 ms. On save the start is clamped to 10:59:00, the end keeps 11:15:00 and the zero
// duration becomes one minute.
TEST_F(EditorCase, TypedMinutesCarryIntoTheEndAndAreClampedOnSave) {
    ui::EntryEditor* e = add();
    type(e, EditorField::StartMinute, "75");
    EXPECT_TRUE(e->recompute_pending());
    h.clock.advance(299);
    EXPECT_EQ(shown(e, EditorField::EndHour), "10");
    h.clock.advance(1);
    EXPECT_EQ(shown(e, EditorField::EndHour), "11");
    EXPECT_EQ(shown(e, EditorField::EndMinute), "15");
    EXPECT_EQ(shown(e, EditorField::EndSecond), "0");
    EXPECT_EQ(shown(e, EditorField::StartMinute), "75");  // as typed
    // One recomputation per burst: its own writes arm no further one.
    EXPECT_FALSE(e->recompute_pending());

    // Return in the title field saves, as the button does.
    QTest::keyClick(e->title_entry(), Qt::Key_Return);
    ASSERT_EQ(app->deadline_list.size(), 1u);
    EXPECT_EQ(app->deadline_list[0].start_time, "10:59:00");
    EXPECT_EQ(app->deadline_list[0].end_time, "11:15:00");
    EXPECT_EQ(app->deadline_list[0].duration, "01'00\"");
    EXPECT_FALSE(e->isVisible());
}

// The second change comes 200 ms after the first and restarts the wait, so at 400 ms nothing has
// run yet. At 500 ms the end becomes 10:00 plus 90 minutes, which is 11:30.
TEST_F(EditorCase, ABurstOfChangesGivesOneRecomputation) {
    ui::EntryEditor* e = add();
    type(e, EditorField::DurationMinutes, "9");
    h.clock.advance(200);
    type(e, EditorField::DurationMinutes, "90");  // restarts the 300 ms
    h.clock.advance(200);
    EXPECT_EQ(shown(e, EditorField::EndHour), "10");
    h.clock.advance(100);
    EXPECT_EQ(shown(e, EditorField::EndHour), "11");
    EXPECT_EQ(shown(e, EditorField::EndMinute), "30");
    EXPECT_FALSE(e->recompute_pending());
}

// Nothing is saved and the dialog stays; a box in front of it names the
// field and what it holds (a screen reader reads the box), and the field then
// has the focus, its text selected for typing over.
TEST_F(EditorCase, BadFieldsDoNotSaveTheDialogStaysAndABoxSaysWhichField) {
    struct Case {
        EditorField field;
        const char* typed;
        const char* said;
    };
    const Case cases[] = {
        {EditorField::DurationMinutes, "1.5", "“时长 分”中的“1.5”不是整数，请输入一个整数。"},
        {EditorField::StartSecond, "", "“开始时间 秒”是空的，请输入一个整数。"},
        {EditorField::EndHour, "Talk", "“截止时间 时”中的“Talk”不是整数，请输入一个整数。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ui::EntryEditor* e = add();
        e->show();
        QApplication::setActiveWindow(e);
        type(e, c.field, QString::fromUtf8(c.typed));
        // Clearing the log before pressing Return leaves only the box that this save raises to be
        // counted.
        log.errors.clear();
        // Return pressed in a field other than the bad one still saves, so the check covers the
        // whole dialog.
        QTest::keyClick(e->field(EditorField::StartHour)->line_edit(), Qt::Key_Return);
        EXPECT_TRUE(app->deadline_list.empty());
        EXPECT_TRUE(e->isVisible());
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_EQ(log.errors[0].title, QString::fromUtf8("错误"));
        EXPECT_EQ(log.errors[0].text, QString::fromUtf8(c.said));
        EXPECT_EQ(log.errors[0].parent, e);
        // After the box the focus is on the bad field and its whole text is selected; for the
        // empty case the selection is empty too.
        EXPECT_EQ(QApplication::focusWidget(), e->field(c.field)->line_edit());
        EXPECT_EQ(e->field(c.field)->line_edit()->selectedText(), QString::fromUtf8(c.typed));
        // Each case closes its editor so that the next case opens a fresh one.
        e->close();
    }
}

TEST_F(EditorCase, FieldsAreNamedByTheirWordsAndTabGoesAlongTheRows) {
    ui::EntryEditor* e = add();
    e->show();
    QApplication::setActiveWindow(e);
    const std::pair<EditorField, const char*> rows[] = {
        {EditorField::StartHour, "开始时间 时"},     {EditorField::StartMinute, "开始时间 分"},
        {EditorField::StartSecond, "开始时间 秒"},   {EditorField::DurationMinutes, "时长 分"},
        {EditorField::DurationSeconds, "时长 秒"},   {EditorField::EndHour, "截止时间 时"},
        {EditorField::EndMinute, "截止时间 分"},     {EditorField::EndSecond, "截止时间 秒"},
    };
    std::vector<QWidget*> order;
    for (const auto& [field, name] : rows) {
        EXPECT_EQ(e->field(field)->line_edit()->accessibleName(), QString::fromUtf8(name));
        order.push_back(e->field(field)->line_edit());
    }
    EXPECT_EQ(e->title_entry()->accessibleName(), QString::fromUtf8("主题"));
    order.push_back(e->title_entry());
    order.push_back(e->save_button());
    // Tab is pressed from wherever the focus is now, so each step checks the next widget in order:
    // the eight fields row by row, then the title, then the save button.
    order.front()->setFocus(Qt::TabFocusReason);
    for (std::size_t i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << i;
    }
}

TEST_F(EditorCase, EscapeClosesWithoutSavingAsTheCloseBoxDoes) {
    ui::EntryEditor* e = add();
    e->title_entry()->setText(QStringLiteral("not kept"));
    QTest::keyClick(e->title_entry(), Qt::Key_Escape);
    EXPECT_FALSE(e->isVisible());
    EXPECT_TRUE(app->deadline_list.empty());
    // Escape removes the editor from the open editors as well as hiding it.
    EXPECT_TRUE(testing::open_editors(h).empty());
}

TEST_F(EditorCase, EditorsKeepOwnFieldsAndAPendingRecomputationEndsWithIt) {
    // The schedule ends at 09:30:00, so a new editor starts where the last entry ends, which is
    // minute 30.
    app->loaded_deadline_list = {entry("09:00:00", "09:30:00", "30'00\"", "a")};
    ui::EntryEditor* first = add();
    ui::EntryEditor* second = add();
    EXPECT_EQ(shown(second, EditorField::StartMinute), "30");
    type(first, EditorField::DurationMinutes, "20");
    // Typing in the first editor arms only its own recomputation; the second keeps its zero
    // duration.
    EXPECT_EQ(shown(second, EditorField::DurationMinutes), "0");
    // Counting the armed timers before and after closing shows that deleting the first editor
    // cancels its pending recomputation. flush_deletes is needed because the deletion is deferred.
    const std::size_t armed = h.clock.pending();
    first->close();
    testing::flush_deletes();
    EXPECT_EQ(h.clock.pending(), armed - 1);
    // The second editor had nothing armed, so 300 ms later its end is still 09:30 plus zero,
    // minute 30.
    h.clock.advance(300);
    EXPECT_EQ(shown(second, EditorField::EndMinute), "30");

    second->title_entry()->setText(QString::fromUtf8("第二"));
    // A save from an add dialog appends to the schedule, so the new entry lands at index 1 after
    // the loaded one.
    second->save();
    ASSERT_EQ(app->deadline_list.size(), 2u);
    EXPECT_EQ(app->deadline_list[1].title, "第二");
    EXPECT_EQ(app->deadline_list[1].start_time, "09:30:00");
}

TEST_F(EditorCase, EditingReplacesTheEntryAtItsIndex) {
    app->loaded_deadline_list = {entry("09:00:00", "09:30:00", "30'00\"", "a"),
                                 entry("09:30:00", "10:30:00", "60'00\"", "b")};
    // Index 1 opens entry b for editing, and its fields show two-digit hours such as "09".
    ui::EntryEditor* e = app->add_or_edit_deadline(1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(shown(e, EditorField::StartHour), "09");
    type(e, EditorField::EndHour, "11");
    e->save();
    ASSERT_EQ(app->deadline_list.size(), 2u);
    // Only the end hour changed, so the end becomes 11:30:00. The duration stays at the entry's
    // 60'00" and is not derived from the new end.
    EXPECT_EQ(app->deadline_list[1].end_time, "11:30:00");
    EXPECT_EQ(app->deadline_list[1].duration, "60'00\"");
}

// Up from 10 gives 11 and arms a recomputation. Down from 0 wraps to the range's top, 23, and the
// stored fields follow the shown text.
TEST_F(EditorCase, StepsWrapAndWriteTwoDigits) {
    ui::EntryEditor* e = add();
    ui::SpinField* hour = e->field(EditorField::StartHour);
    QTest::keyClick(hour->line_edit(), Qt::Key_Up);
    EXPECT_EQ(hour->text(), "11");
    EXPECT_TRUE(e->recompute_pending());
    hour->set_text("0");
    hour->down_button()->click();
    EXPECT_EQ(hour->text(), "23");
    EXPECT_EQ(e->fields()[EditorField::StartHour], "23");
}

// What a Chinese input method commits: full-width digits, plus, minus and
// blank; other scripts' decimal digits too. Recomputed, stepped and saved as
// their numbers.
TEST_F(EditorCase, FullWidthDigitsFromAnInputMethodAreNumbers) {
    ui::EntryEditor* e = add();
    // The commit replaces the selection as an input method would, bypassing key events.
    const auto commit = [&](EditorField f, const char* text) {
        QLineEdit* edit = e->field(f)->line_edit();
        edit->selectAll();
        QInputMethodEvent event;
        event.setCommitString(QString::fromUtf8(text));
        QApplication::sendEvent(edit, &event);
    };
    // A leading ideographic blank and full-width digits read as 9. With the full-width plus 90
    // minutes, the end becomes 09:00 plus 90 minutes, which is 10:30.
    commit(EditorField::StartHour, "\u3000０９");
    commit(EditorField::DurationMinutes, "＋９０");
    h.clock.advance(300);
    EXPECT_EQ(shown(e, EditorField::EndHour), "10");
    EXPECT_EQ(shown(e, EditorField::EndMinute), "30");
    // Digits of another script read as 15, so Up steps to 16.
    commit(EditorField::StartSecond, "١٥");
    QTest::keyClick(e->field(EditorField::StartSecond)->line_edit(), Qt::Key_Up);
    EXPECT_EQ(shown(e, EditorField::StartSecond), "16");
    // A full-width minus before zero reads as 0 seconds, so the saved duration stays 90'00" and
    // the start keeps its second, 16.
    commit(EditorField::DurationSeconds, "－０");
    e->save();
    ASSERT_EQ(app->deadline_list.size(), 1u);
    EXPECT_EQ(app->deadline_list[0].start_time, "09:00:16");
    EXPECT_EQ(app->deadline_list[0].duration, "90'00\"");
}

// Stepping works on the text as typed and always writes two digits. Past the top or below the
// bottom, Up gives the minimum and Down the maximum, so 75 in 0 to 59 goes to 00 or 59. Empty or
// non-numeric text gives 00 either way, and the top of a wide range wraps, so 1440 goes up to 00.
TEST(SpinStep, FollowsTheTextAsTyped) {
    struct Case {
        const char* text;
        int min, max;
        bool up;
        const char* expected;
    } cases[] = {
        {"5", 0, 59, true, "06"},   {"59", 0, 59, true, "00"}, {"00", 0, 59, false, "59"},
        {"75", 0, 59, true, "00"},  {"75", 0, 59, false, "59"}, {"-3", 0, 59, true, "00"},
        {"", 0, 23, true, "00"},    {"x", 0, 23, false, "00"}, {"1.5", 0, 1440, true, "02"},
        {"1440", 0, 1440, true, "00"}, {"7", 0, 1440, false, "06"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::step_spin_text(QString::fromUtf8(c.text), c.min, c.max, c.up), c.expected)
            << c.text << (c.up ? " up" : " down");
}

}  // namespace
}  // namespace zelkora
