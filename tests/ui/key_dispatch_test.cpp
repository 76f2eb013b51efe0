#include <QTest>

#include <gtest/gtest.h>

#include "tests/ui/schedule_test_support.h"
#include "ui/key_dispatcher.h"
#include "ui/schedule_window.h"

namespace zelkora {
namespace {

using testing::AppHarness;
using testing::DialogLog;
using testing::entry;
using ui::KeyScope;

struct KeyCase : ::testing::Test {
    AppHarness h;
    DialogLog log;
    TransparentTimerApp* app = nullptr;
    int app_wide_ctrl_i = 0, app_wide_escape = 0;

    void SetUp() override {
        app = &testing::start_with_dialogs(h, log);
        // Stand-ins for application-wide rows on keys the schedule window binds.
        app->keys->bind(Qt::CTRL | Qt::Key_I, KeyScope::Application, [this] { ++app_wide_ctrl_i; });
        app->keys->bind(Qt::Key_Escape, KeyScope::Application, [this] { ++app_wide_escape; });
        app->loaded_deadline_list = {
            entry("08:00:00", "09:00:00", "60'00\"", "a"),
            entry("09:00:00", "10:00:00", "60'00\"", "b"),
            entry("10:00:00", "11:00:00", "60'00\"", "c"),
        };
        // Both windows are shown and the table has the focus, so keys clicked on the table arrive
        // in the schedule window's scope.
        h.window->show();
        app->show_deadline_window();
        app->tree->setFocus();
    }
    QWidget* table() { return app->tree; }
};

TEST_F(KeyCase, CtrlIInTheScheduleWindowImportsAndDoesNothingElse) {
    QTest::keyClick(table(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(log.open_calls, 1);  // cancelled: nothing imported
    EXPECT_EQ(app_wide_ctrl_i, 0);
    EXPECT_EQ(log.save_calls, 0);
    EXPECT_EQ(log.boxes(), 0);
    EXPECT_TRUE(app->deadline_window->isVisible());
    EXPECT_EQ(app->deadline_list.size(), 3u);

    // Outside the schedule window the same key is the application-wide one.
    QTest::keyClick(h.window.get(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(app_wide_ctrl_i, 1);
    EXPECT_EQ(log.open_calls, 1);
}

TEST_F(KeyCase, EscapeHidesOnlyTheScheduleWindow) {
    // Escape on the table hides the schedule window without reaching the application-wide Escape
    // counter or touching the schedule.
    QTest::keyClick(table(), Qt::Key_Escape);
    EXPECT_FALSE(app->deadline_window->isVisible());
    EXPECT_EQ(app_wide_escape, 0);
    EXPECT_EQ(app->deadline_list.size(), 3u);
}

TEST_F(KeyCase, DeleteRemovesTheSelectedRow) {
    // With row 0 selected, Delete removes entry a, so b becomes first.
    app->tree->selectRow(0);
    QTest::keyClick(table(), Qt::Key_Delete);
    ASSERT_EQ(app->deadline_list.size(), 2u);
    EXPECT_EQ(app->deadline_list[0].title, "b");
    // The same key in the main window is nobody's.
    QTest::keyClick(h.window.get(), Qt::Key_Delete);
    EXPECT_EQ(app->deadline_list.size(), 2u);
}

TEST_F(KeyCase, CtrlXClearsAndCtrlEExports) {
    // With the save answer cleared, Ctrl+E still asks for a file once; Ctrl+X then empties the
    // list and reports it in one information box.
    log.save_answer.clear();
    QTest::keyClick(table(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(log.save_calls, 1);
    QTest::keyClick(table(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(app->deadline_list.empty());
    ASSERT_EQ(log.infos.size(), 1u);
    EXPECT_EQ(log.infos[0].title, QString::fromUtf8("清空成功"));
}

TEST_F(KeyCase, RunKeysBelongToTheScheduleWindowOnly) {
    ui::EntryEditor* editor = app->add_or_edit_deadline();
    for (Qt::Key key : {Qt::Key_S, Qt::Key_P, Qt::Key_G}) {
        // find looks up the binding a key would run in a given window. Ctrl+S, Ctrl+P and Ctrl+G
        // are bound in the schedule window. In an editor only Ctrl+P is found, and it is the main
        // window's binding.
        EXPECT_NE(app->keys->find(Qt::CTRL | key, app->deadline_window), nullptr);
        // Ctrl+P is the application-wide pause in the editor, never the schedule's run.
        EXPECT_EQ(app->keys->find(Qt::CTRL | key, editor),
                  key == Qt::Key_P ? app->keys->find(Qt::CTRL | key, h.window.get()) : nullptr);
    }
    // Return is not one of the schedule window's keys, and Delete finds nothing in the main
    // window.
    EXPECT_EQ(app->keys->find(QKeyCombination(Qt::Key_Return), app->deadline_window), nullptr);
    EXPECT_EQ(app->keys->find(QKeyCombination(Qt::Key_Delete), h.window.get()), nullptr);
}

TEST_F(KeyCase, CtrlNInAnOpenEditorOpensAnother) {
    // Ctrl+N opens an editor from the table, and the same key inside that editor opens a second;
    // neither adds an entry.
    QTest::keyClick(table(), Qt::Key_N, Qt::ControlModifier);  // application-wide here too
    auto editors = testing::open_editors(h);
    ASSERT_EQ(editors.size(), 1u);
    QTest::keyClick(editors[0]->title_entry(), Qt::Key_N, Qt::ControlModifier);
    editors = testing::open_editors(h);
    EXPECT_EQ(editors.size(), 2u);
    EXPECT_TRUE(app->deadline_list.size() == 3u);
}

TEST_F(KeyCase, ReturnSavesOnlyTheEditorItIsPressedIn) {
    ui::EntryEditor* first = app->add_or_edit_deadline();
    ui::EntryEditor* second = app->add_or_edit_deadline();
    // Return saves only the editor it is pressed in: the second adds the fourth entry and closes,
    // while the first stays open.
    QTest::keyClick(second->field(schedule::EditorField::EndSecond)->line_edit(), Qt::Key_Return);
    EXPECT_EQ(app->deadline_list.size(), 4u);
    EXPECT_FALSE(second->isVisible());
    EXPECT_TRUE(first->isVisible());
    // Return on the table runs nothing, so the first editor stays open and unsaved.
    QTest::keyClick(table(), Qt::Key_Return);  // not a key of the schedule window
    EXPECT_EQ(app->deadline_list.size(), 4u);
    EXPECT_TRUE(first->isVisible());
}

TEST_F(KeyCase, CtrlQExitsFromAnyWindowButNotBehindAModalBox) {
    ui::EntryEditor* editor = app->add_or_edit_deadline();
    QTest::keyClick(editor->title_entry(), Qt::Key_Q, Qt::ControlModifier);
    // Each Ctrl+Q records an exit code in the harness, the first being 0, from the editor, the
    // table and the current time window alike.
    EXPECT_EQ(h.exits, std::vector<int>{0});
    QTest::keyClick(table(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(h.exits.size(), 2u);
    app->show_current_time_window();
    QTest::keyClick(app->current_time_window.data(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(h.exits.size(), 3u);

    // While an application-modal window is shown, Ctrl+Q on the table records no exit.
    QWidget modal(h.window.get(), Qt::Dialog);
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    QTest::keyClick(table(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(h.exits.size(), 3u);
}

TEST(KeyDispatcher, WindowsOfOtherOwnersAreLeftAlone) {
    QWidget root;
    QWidget stranger;
    int runs = 0;
    // The dispatcher is tied to root, so a top-level window that root does not own ignores its
    // bindings.
    ui::KeyDispatcher keys(&root);
    keys.bind(Qt::CTRL | Qt::Key_K, KeyScope::Application, [&] { ++runs; });
    QTest::keyClick(&stranger, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(runs, 0);
    QTest::keyClick(&root, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(runs, 1);
    // A window of ours that the main window does not own, once it says so.
    ui::KeyDispatcher::set_window_scope(&stranger, KeyScope::Application);
    QTest::keyClick(&stranger, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(runs, 2);
    // Resetting runs to 1 makes the +10 of the Alt+1 row easy to tell apart from the earlier
    // counts.
    runs = 1;
    // Digits of the keypad are not the main row's.
    keys.bind(Qt::ALT | Qt::Key_1, KeyScope::Application, [&] { runs += 10; });
    // Alt+1 from the keypad carries the keypad modifier and does not match the main row's Alt+1,
    // so only the second click adds 10.
    QTest::keyClick(&root, Qt::Key_1, Qt::AltModifier | Qt::KeypadModifier);
    EXPECT_EQ(runs, 1);
    QTest::keyClick(&root, Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(runs, 11);
}

}  // namespace
}  // namespace zelkora
