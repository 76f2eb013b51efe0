/*
 * Checks the context menu's 27 entries and its 12-entry more-time submenu: the commands they run,
 * the labels they rewrite, where the menu opens, what accessibility reports, and which key
 * combinations app.keys binds in each window. Every test builds an AppHarness. Those that open
 * dialogs start through start_with_dialogs with a DialogLog; the Keys fixture does so in SetUp and
 * shows the main window. Entries are looked up by index through ui::menu_entry_at, so each index
 * table here follows the menu's order, separators included. The last block checks the clock
 * against the bar at the default size, tooltips during a drag, and the sync window's sizing with
 * hours shown.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QMenu>
#include <QTest>

#include <functional>

#include "app/message_box_reader.h"
#include "tests/ui/schedule_test_support.h"
#include "ui/context_menu.h"
#include "ui/key_dispatcher.h"
#include "ui/settings_window.h"
#include "ui/tooltip.h"

namespace zelkora {
namespace {

using testing::AppHarness;

// Three passes let zero-delay work posted during one pass run in the next.
void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Every entry's shortcut() is empty; the combination appears only as accelerator text. The keys
// themselves resolve through app.keys, as the Keys tests check. The menu's parent is the main
// window and tear-off is off for both menus.
TEST(ContextMenu, TwentySevenEntriesWithSeparatorsAndAcceleratorTextsOnly) {
    AppHarness h;
    auto& app = h.start();
    struct Row {
        const char* label;  // null: separator
        const char* accelerator;
    };
    const Row rows[] = {
        {"暂停 ", "Ctrl+P"}, {"秒表计时", "Ctrl+O"}, {"默认时间计时", "Ctrl+R"}, {nullptr, nullptr},
        {"1分钟", "Alt+1"}, {"2分钟", "Alt+2"}, {"5分钟", "Alt+5"}, {"10分钟", "Alt+0"},
        {"更多时间", ""}, {"添加计划", "Ctrl+N"}, {"按计划表计时", "Ctrl+E"}, {nullptr, nullptr},
        {"透明度", "Ctrl+H"}, {"色彩风格", "Ctrl+J"}, {"迷你窗口", "Ctrl+0"}, {"中等窗口", "Ctrl+8"},
        {"标准窗口", "Ctrl+9"}, {"全屏模式", "Ctrl+F"}, {nullptr, nullptr}, {"隐藏功能图标", "Ctrl+I"},
        {"显示当前时间", "Ctrl+T"}, {"打开默认网站", "Ctrl+W"}, {"同步计时窗口", "Ctrl+B"}, {nullptr, nullptr},
        {"关于", "F1"}, {"设置", "Ctrl+D"}, {"退出", "Ctrl+Q"},
    };
    // The count of 27 includes the four separator rows, those with a null label.
    ASSERT_EQ(app.menu->actions().size(), 27);
    EXPECT_EQ(app.menu->parent(), h.window.get());
    EXPECT_FALSE(app.menu->isTearOffEnabled());
    for (int i = 0; i < 27; ++i) {
        QAction* entry = ui::menu_entry_at(app.menu, i);
        if (!rows[i].label) {
            EXPECT_TRUE(entry->isSeparator()) << i;
            continue;
        }
        EXPECT_EQ(ui::menu_entry_label(entry), QString::fromUtf8(rows[i].label)) << i;
        EXPECT_EQ(ui::menu_entry_accelerator(entry), QString::fromUtf8(rows[i].accelerator)) << i;
        EXPECT_TRUE(entry->shortcut().isEmpty()) << i;
    }
    // Entry 8 is the only one without accelerator text; it opens more_time_menu.
    EXPECT_EQ(ui::menu_entry_at(app.menu, 8)->menu(), app.more_time_menu);

    // Each submenu entry starts a countdown of minutes * 60 seconds; for example, 75 gives 4500.
    // settle() runs after each trigger before the engine is read.
    const int minutes[] = {15, 20, 25, 30, 35, 40, 45, 50, 60, 75, 90, 100};
    ASSERT_EQ(app.more_time_menu->actions().size(), 12);
    EXPECT_FALSE(app.more_time_menu->isTearOffEnabled());
    for (int i = 0; i < 12; ++i) {
        QAction* entry = ui::menu_entry_at(app.more_time_menu, i);
        EXPECT_EQ(entry->text(), QStringLiteral("%1分钟").arg(minutes[i]));
        entry->trigger();
        settle();
        EXPECT_EQ(app.engine.initial_time, minutes[i] * 60);
        EXPECT_TRUE(app.engine.running && !app.engine.counting_up);
    }
}

// The cases run in order and share state, so each check sees what the earlier entries did. Entry 4
// starts a 60-second countdown and the harness moves 5 seconds on, so entry 2 expects 60 again.
// The first entry 16 shows the clock, so entry 20 later hides it, and the second entry 16 leaves
// full screen. random_below returning 0 fixes the style row for entry 13.
TEST(ContextMenu, ChoosingAnEntryRunsItsCommand) {
    AppHarness h;
    testing::DialogLog log;
    auto& app = testing::start_with_dialogs(h, log);
    auto* w = h.window.get();
    w->show();
    app.random_below = [](int) { return 0; };
    const QSize screen = w->screen()->geometry().size();
    struct Case {
        int entry;
        std::function<void()> check;
    };
    const Case cases[] = {
        {0, [&] { EXPECT_TRUE(app.engine.paused); }},
        {0, [&] { EXPECT_FALSE(app.engine.paused); }},
        {1, [&] { EXPECT_EQ(app.engine.initial_time, 0); }},  // the stopwatch from 0
        {5, [&] { EXPECT_EQ(app.engine.initial_time, 120); }},
        {6, [&] { EXPECT_EQ(app.engine.initial_time, 300); }},
        {7, [&] { EXPECT_EQ(app.engine.initial_time, 600); }},
        {4,
         [&] {
             EXPECT_EQ(app.engine.initial_time, 60);
             h.seconds(5);
         }},
        {2, [&] { EXPECT_EQ(app.engine.time_remaining, 60); }},  // back to the countdown's start
        {9, [&] { EXPECT_EQ(testing::open_editors(h).size(), 1u); }},
        {10, [&] { EXPECT_TRUE(app.deadline_window && app.deadline_window->isVisible()); }},
        {12, [&] { EXPECT_EQ(app.current_opacity_index, 0); }},
        {13, [&] { EXPECT_EQ(app.settings.bg_color, "#2C3E50"); }},
        {14, [&] { EXPECT_EQ(QRect(w->pos(), w->size()), *ui::preset_geometry("small", screen)->rect); }},
        {15, [&] { EXPECT_EQ(QRect(w->pos(), w->size()), *ui::preset_geometry("medium", screen)->rect); }},
        {16, [&] { EXPECT_EQ(w->size(), QSize(466, 300)); }},
        {17, [&] { EXPECT_TRUE(w->windowState() & Qt::WindowFullScreen); }},
        {16, [&] { EXPECT_FALSE(w->windowState() & Qt::WindowFullScreen); }},
        {19, [&] { EXPECT_TRUE(w->button_frame->isHidden()); }},
        {19, [&] { EXPECT_FALSE(w->button_frame->isHidden()); }},
        {20, [&] { EXPECT_FALSE(app.show_current_time); }},  // "标准窗口" showed it
        {21, [&] { EXPECT_EQ(h.opened_urls.size(), 1u); }},
        {22, [&] { EXPECT_EQ(app.sync_windows.open().size(), 1u); }},
        {25, [&] { EXPECT_TRUE(app.settings_window && app.settings_window->isVisible()); }},
        {26, [&] { EXPECT_EQ(h.exits, std::vector<int>{0}); }},
    };
    // When a case fails, the loop stops and names the entry index, since later checks depend on
    // earlier state.
    for (const Case& c : cases) {
        ui::menu_entry_at(app.menu, c.entry)->trigger();
        settle();
        c.check();
        if (::testing::Test::HasFailure()) FAIL() << "entry " << c.entry;
    }

    // The about box is modal, so its entry runs last, with the reader armed before the trigger and
    // up to 20 event passes to wait for it.
    testing::MessageBoxReader box;
    box.arm();
    ui::menu_entry_at(app.menu, 24)->trigger();
    for (int i = 0; i < 20 && !box.state->seen; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(box.state->title, QStringLiteral("关于Zelkora"));
}

// With no deadline running, entry 0's label ends in a blank. With a running deadline, the title is
// appended after a dash, cut to its first seven characters followed by "...". Toggling pause swaps
// the label's wording, and starting a timer rewrites it from the current list. The accelerator
// text never changes.
TEST(ContextMenu, TogglesAndTheTimerRelabelTheirEntries) {
    AppHarness h;
    auto& app = h.start();
    const auto label = [&](int i) { return ui::menu_entry_label(ui::menu_entry_at(app.menu, i)); };
    // The engine started during construction: entry 0 carries its blank.
    EXPECT_EQ(label(0), QStringLiteral("暂停 "));
    app.toggle_pause();
    EXPECT_EQ(label(0), QStringLiteral("继续 "));
    app.deadline_list = {testing::entry("10:00:00", "11:00:00", "60'00\"", "周会准备材料和议程", schedule::kStatusRunning)};
    app.toggle_pause();
    EXPECT_EQ(label(0), QStringLiteral("暂停 -周会准备材料和..."));
    // The running entry is still in the list here, so the suffix stays. Clearing the list and
    // starting again drops it.
    app.quick_timer(60);  // start_timer relabels too
    app.deadline_list.clear();
    app.quick_timer(60);
    EXPECT_EQ(label(0), QStringLiteral("暂停 "));
    EXPECT_EQ(ui::menu_entry_accelerator(ui::menu_entry_at(app.menu, 0)), QStringLiteral("Ctrl+P"));

    app.toggle_button_frame();
    app.toggle_current_time();
    EXPECT_EQ(label(19), QStringLiteral("显示功能图标"));
    EXPECT_EQ(label(20), QStringLiteral("隐藏当前时间"));
    EXPECT_EQ(ui::menu_entry_accelerator(ui::menu_entry_at(app.menu, 19)), QStringLiteral("Ctrl+I"));
}

// The pointer, unless the menu would leave the bottom of the screen (the
// small test screen), where Qt lifts it.
QPoint menu_place(const QMenu* menu, QPoint pointer) {
    // geometry().bottom() is the last pixel row, so adding 1 gives the exclusive bottom. The
    // menu's top is lifted just enough for its bottom to meet the screen's edge. For example, a
    // 1080-high screen, a 600-high menu and a pointer at y=700 give y=480.
    const int bottom = menu->screen()->geometry().bottom() + 1;
    return {pointer.x(), std::min(pointer.y(), bottom - menu->height())};
}

// toggle_current_time and show_error_label make the clock label and the glyph visible, so every
// listed widget can take the press. The menu is hidden after each press so the next one opens it
// afresh. The sync window's label opens the same menu object.
TEST(ContextMenu, RightPressOnEveryWidgetOpensTheMenuAtThePointer) {
    AppHarness h;
    auto& app = h.start();
    auto* w = h.window.get();
    w->setGeometry(100, 100, 466, 300);
    w->show();
    app.toggle_current_time();
    w->show_error_label();
    std::vector<QWidget*> widgets{w, w->main_frame, w->time_label, w->current_time_label, w->button_frame,
                                  w->error_label};
    for (auto* button : w->button_frame->findChildren<QPushButton*>()) widgets.push_back(button);
    for (QWidget* widget : widgets) {
        ASSERT_TRUE(widget->isVisible()) << widget->metaObject()->className();
        const QPoint at(2, 3);
        QTest::mousePress(widget, Qt::RightButton, {}, at);
        ASSERT_TRUE(app.menu->isVisible()) << widget->metaObject()->className();
        EXPECT_EQ(app.menu->pos(), menu_place(app.menu, widget->mapToGlobal(at)))
            << widget->metaObject()->className();
        app.menu->hide();
    }
    // The sync window asks for the same menu.
    app.show_current_time_window();
    QWidget* label = app.current_time_display_label;
    QTest::mousePress(label, Qt::RightButton, {}, QPoint(4, 4));
    EXPECT_TRUE(app.menu->isVisible());
    EXPECT_EQ(app.menu->pos(), menu_place(app.menu, label->mapToGlobal(QPoint(4, 4))));
    app.menu->hide();
}

// Each button's accessible name is its tooltip text, except the pause button. Every description
// must be non-empty. The menu's children are read one at a time. child(26) is the quit entry, and
// its name is matched with startsWith, so any text after the label doesn't matter.
TEST(Accessibility, GlyphButtonsNamedByTheirTooltipsAndTheMenuByItsLabels) {
    AppHarness h;
    auto& app = h.start();
    auto* w = h.window.get();
    for (auto* button : w->button_frame->findChildren<QPushButton*>()) {
        // The pause button names what it will do now (below).
        if (button != w->pause_button) {
            EXPECT_EQ(button->accessibleName(), ui::tooltip_of(button)->text());
        }
        EXPECT_FALSE(button->accessibleDescription().isEmpty()) << button->accessibleName().toStdString();
    }
    // One entry at a time (a bulk read of the tree is not safe on this Qt).
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(app.menu);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->childCount(), 27);
    QAccessibleInterface* quit = menu->child(26);
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->role(), QAccessible::MenuItem);
    EXPECT_TRUE(quit->text(QAccessible::Name).startsWith(QStringLiteral("退出")));
}

// The pause button's name says what a press will do now. (That a screen
// reader hears of each change is seen on the accessibility bus, end to end:
// this platform has no accessibility bridge.)
TEST(Accessibility, ThePauseButtonIsNamedByWhatItWillDo) {
    // The accessible name follows the engine's paused flag, while the tooltip stays fixed. Ctrl+P
    // through the main window resumes, cancel_timer freezes the countdown and says Resume, and
    // quick_timer starts it again.
    AppHarness h;
    auto& app = h.start();
    QPushButton* pause = h.window->pause_button;
    ASSERT_FALSE(app.engine.paused);
    EXPECT_EQ(pause->accessibleName(), QStringLiteral("Pause Timer"));
    EXPECT_EQ(ui::tooltip_of(pause)->text(), QStringLiteral("Pause/Resume Timer"));
    app.toggle_pause();
    EXPECT_EQ(pause->accessibleName(), QStringLiteral("Resume Timer"));
    QTest::keyClick(h.window.get(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(pause->accessibleName(), QStringLiteral("Pause Timer"));
    app.cancel_timer();  // a cancelled run freezes the countdown too
    EXPECT_EQ(pause->accessibleName(), QStringLiteral("Resume Timer"));
    app.quick_timer(60);
    EXPECT_EQ(pause->accessibleName(), QStringLiteral("Pause Timer"));
}

// An entry chosen through its accessibility action (how a screen reader or
// an automation tool chooses) runs and closes the menu, the submenu's too, so
// the keys reach the program again.
TEST(Accessibility, AnEntryChosenThroughItsActionClosesTheMenu) {
    // Both menus are opened by hand and then chosen through the accessibility press action. Entry
    // 12 closes the top menu and sets the opacity index to 0. Choosing the submenu's first entry
    // closes both menus and starts 15 minutes, shown as 14:59. No popup remains active, so keys go
    // to the windows again.
    AppHarness h;
    auto& app = h.start();
    h.window->show();
    const auto press = [](QMenu* menu, int entry) {
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(menu)->child(entry);
        ASSERT_NE(item, nullptr);
        item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };
    app.show_context_menu(h.window->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(app.menu->isVisible());
    press(app.menu, 12);  // "透明度"
    settle();
    EXPECT_FALSE(app.menu->isVisible());
    EXPECT_EQ(app.current_opacity_index, 0);

    app.show_context_menu(h.window->mapToGlobal(QPoint(20, 20)));
    app.more_time_menu->popup(h.window->mapToGlobal(QPoint(60, 60)));
    ASSERT_TRUE(app.more_time_menu->isVisible());
    press(app.more_time_menu, 0);  // "15分钟"
    settle();
    EXPECT_FALSE(app.more_time_menu->isVisible());
    EXPECT_FALSE(app.menu->isVisible());
    EXPECT_EQ(h.window->time_label->text(), QStringLiteral("14:59"));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// ---- keys

struct Keys : ::testing::Test {
    // The harness is declared before the log, so the log is destroyed first and the harness after
    // it.
    AppHarness h;
    testing::DialogLog log;
    TransparentTimerApp* app = nullptr;
    void SetUp() override {
        // Dialog opens are recorded in log rather than shown, and the main window is shown so key
        // clicks reach it.
        app = &testing::start_with_dialogs(h, log);
        h.window->show();
    }
    ui::MainWindow* main() { return h.window.get(); }
};

// The loops check that every listed combination is bound in each of the five windows: the main,
// schedule, editor, sync and settings windows. Ctrl+S is the exception. The main window has one
// binding, the editor and sync window have none, and the schedule window has its own binding,
// different from the main one.
TEST_F(Keys, EveryApplicationWideKeyActsInEveryWindowOfTheProgram) {
    app->show_deadline_window();
    ui::EntryEditor* editor = app->add_or_edit_deadline();
    app->show_current_time_window();
    app->show_settings_window();
    QWidget* windows[] = {main(), app->deadline_window, editor, app->current_time_window.data(),
                          app->settings_window.data()};
    const QKeyCombination keys[] = {
        Qt::CTRL | Qt::Key_P, Qt::CTRL | Qt::Key_O, Qt::CTRL | Qt::Key_R, Qt::ALT | Qt::Key_1,
        Qt::ALT | Qt::Key_9,  Qt::ALT | Qt::Key_0,  Qt::CTRL | Qt::Key_N, Qt::CTRL | Qt::Key_E,
        Qt::CTRL | Qt::Key_H, Qt::CTRL | Qt::Key_J, Qt::CTRL | Qt::Key_0, Qt::CTRL | Qt::Key_8,
        Qt::CTRL | Qt::Key_9, Qt::CTRL | Qt::Key_F, Qt::CTRL | Qt::Key_I, Qt::CTRL | Qt::Key_T,
        Qt::CTRL | Qt::Key_W, Qt::CTRL | Qt::Key_B, QKeyCombination(Qt::Key_F1), Qt::CTRL | Qt::Key_D,
        Qt::CTRL | Qt::Key_Q,
    };
    for (QWidget* window : windows)
        for (QKeyCombination key : keys)
            EXPECT_NE(app->keys->find(key, window), nullptr)
                << window->metaObject()->className() << " " << QKeySequence(key).toString().toStdString();
    // Ctrl+S belongs to the main window (and the schedule window's own row).
    EXPECT_NE(app->keys->find(Qt::CTRL | Qt::Key_S, main()), nullptr);
    EXPECT_EQ(app->keys->find(Qt::CTRL | Qt::Key_S, editor), nullptr);
    EXPECT_EQ(app->keys->find(Qt::CTRL | Qt::Key_S, app->current_time_window.data()), nullptr);
    EXPECT_NE(app->keys->find(Qt::CTRL | Qt::Key_S, app->deadline_window), app->keys->find(Qt::CTRL | Qt::Key_S, main()));
}

TEST_F(Keys, AltWithADigitOfTheMainRowStartsThatManyMinutesAltZeroTen) {
    // Alt with digit 1 to 9 starts that many minutes, and Alt+0 starts ten; each key starts the
    // engine running. After the loop, Alt+3 sets 180. The same digit with the keypad modifier
    // changes nothing, so 180 remains.
    for (int digit = 0; digit <= 9; ++digit) {
        QTest::keyClick(main(), static_cast<Qt::Key>(Qt::Key_0 + digit), Qt::AltModifier);
        EXPECT_EQ(app->engine.initial_time, 60 * (digit == 0 ? 10 : digit)) << digit;
        EXPECT_TRUE(app->engine.running);
    }
    QTest::keyClick(main(), Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(app->engine.initial_time, 180);
    QTest::keyClick(main(), Qt::Key_5, Qt::AltModifier | Qt::KeypadModifier);
    EXPECT_EQ(app->engine.initial_time, 180);  // the keypad's digits are not bound
}

// The cases run in order and share state. Ctrl+O starts the stopwatch from 0. Then a 60-second
// countdown is started and h.seconds(3) moves it on, so Ctrl+R expects 60, the countdown's start,
// not the 57 left. Ctrl+9 after Ctrl+F shows the clock, and Ctrl+T then hides it. random_below
// returning 0 pins the style row that Ctrl+J expects.
TEST_F(Keys, CommandKeysInTheMainWindow) {
    const QSize screen = main()->screen()->geometry().size();
    struct Case {
        Qt::Key key;
        std::function<void()> check;
    };
    app->random_below = [](int) { return 0; };
    const Case cases[] = {
        {Qt::Key_P, [&] { EXPECT_TRUE(app->engine.paused); }},
        {Qt::Key_P, [&] { EXPECT_FALSE(app->engine.paused); }},
        {Qt::Key_O,
         [&] {
             EXPECT_EQ(app->engine.initial_time, 0);
             app->quick_timer(60);
             h.seconds(3);
         }},
        {Qt::Key_R, [&] { EXPECT_EQ(app->engine.time_remaining, 60); }},
        {Qt::Key_H, [&] { EXPECT_EQ(app->current_opacity_index, 0); }},
        {Qt::Key_J, [&] { EXPECT_EQ(app->settings.bg_color, "#2C3E50"); }},
        {Qt::Key_0, [&] { EXPECT_EQ(main()->geometry(), *ui::preset_geometry("small", screen)->rect); }},
        {Qt::Key_8, [&] { EXPECT_EQ(main()->geometry(), *ui::preset_geometry("medium", screen)->rect); }},
        {Qt::Key_9, [&] { EXPECT_EQ(main()->size(), QSize(466, 300)); }},
        {Qt::Key_F, [&] { EXPECT_TRUE(main()->windowState() & Qt::WindowFullScreen); }},
        {Qt::Key_9, [&] { EXPECT_TRUE(app->show_current_time); }},
        {Qt::Key_T, [&] { EXPECT_FALSE(app->show_current_time); }},
        {Qt::Key_I, [&] { EXPECT_FALSE(app->show_button_frame); }},
        {Qt::Key_W, [&] { EXPECT_EQ(h.opened_urls.size(), 1u); }},
        {Qt::Key_B, [&] { EXPECT_EQ(app->sync_windows.open().size(), 1u); }},
        {Qt::Key_D, [&] { EXPECT_TRUE(app->settings_window && app->settings_window->isVisible()); }},
        {Qt::Key_E, [&] { EXPECT_TRUE(app->deadline_window && app->deadline_window->isVisible()); }},
    };
    for (const Case& c : cases) {
        QTest::keyClick(main(), c.key, Qt::ControlModifier);
        c.check();
        // On failure the loop stops and names the key, since later cases rely on the state earlier
        // ones left.
        if (HasFailure()) FAIL() << "Ctrl+" << QKeySequence(c.key).toString().toStdString();
    }
}

TEST_F(Keys, CtrlPInTheScheduleWindowLeavesPauseAloneAndCtrlIThere) {
    app->show_deadline_window();
    app->tree->setFocus();
    QTest::keyClick(app->tree, Qt::Key_P, Qt::ControlModifier);
    EXPECT_FALSE(app->engine.paused);
    QTest::keyClick(app->tree, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(log.open_calls, 1);
    EXPECT_TRUE(app->show_button_frame);
    // Back in the main window the same keys pause and hide the bar.
    QTest::keyClick(main(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(app->engine.paused);
    QTest::keyClick(main(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_FALSE(app->show_button_frame);
}

// Ctrl+S in the settings window runs nothing, so no schedule window is built. In the main window
// the same key builds it.
TEST_F(Keys, CtrlSRunsTheScheduleFromTheMainWindowOnly) {
    app->show_settings_window();
    QTest::keyClick(app->settings_window.data(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(app->deadline_window, nullptr);  // no run, nothing built
    QTest::keyClick(main(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_NE(app->deadline_window, nullptr);  // the run builds the schedule window
}

// F1 sent to the editor's title field reaches the about box.
TEST_F(Keys, F1InAnEditorOpensTheAboutBox) {
    ui::EntryEditor* editor = app->add_or_edit_deadline();
    testing::MessageBoxReader box;
    box.arm();
    QTest::keyClick(editor->title_entry(), Qt::Key_F1);
    EXPECT_EQ(box.state->title, QStringLiteral("关于Zelkora"));
}

}  // namespace
}  // namespace zelkora

namespace zelkora {
namespace {

using testing::AppHarness;

// At the default 380x150, with the font sized to fit, showing the clock leaves room for the bar:
// both stay visible.
TEST(Mends, TheClockNeverPushesTheButtonBarAwayAtTheDefaultSize) {
    AppHarness h;
    auto& app = h.start();
    auto* w = h.window.get();
    w->show();
    w->resize(380, 150);
    app.resize_font();
    app.toggle_current_time();
    EXPECT_FALSE(w->button_frame->isHidden());
    EXPECT_FALSE(w->current_time_label->isHidden());
}

// The tooltip is shown directly, then a press and a 6-pixel move start a drag on its button.
// tooltip() returning null shows the drag removed it.
TEST(Mends, ATooltipGoesWhenADragStartsOnItsButton) {
    AppHarness h;
    h.start();
    auto* w = h.window.get();
    w->show();
    QWidget* button = w->reset_button;
    ui::ToolTip* tip = ui::tooltip_of(button);
    tip->show_tooltip(button->mapToGlobal(QPoint(3, 3)));
    ASSERT_NE(tip->tooltip(), nullptr);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(3, 3));
    QMouseEvent drag(QEvent::MouseMove, QPointF(9, 4), QPointF(button->mapToGlobal(QPoint(9, 4))), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(button, &drag);
    EXPECT_EQ(tip->tooltip(), nullptr);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(9, 4));
}

// 3723 seconds is 1 hour, 2 minutes and 3 seconds, so the label shows hours. The window keeps its
// 320x120 size, the text fits in 280 pixels, and the font is no larger than kFontPointSize. Going
// back to 65 seconds restores exactly kFontPointSize.
TEST(Mends, TheSyncWindowKeepsItsSizeWithHoursShown) {
    std::int64_t seconds = 3723;  // 01:02:03
    ui::SyncWindow window([&] { return seconds; });
    window.show();
    window.refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.size(), QSize(320, 120));
    const QFontMetrics metrics(window.label()->font());
    EXPECT_LE(metrics.horizontalAdvance(window.label()->text()), 280);
    EXPECT_LE(window.label()->font().pointSize(), ui::SyncWindow::kFontPointSize);
    seconds = 65;  // back to minutes: the full size again
    window.refresh();
    EXPECT_EQ(window.label()->font().pointSize(), ui::SyncWindow::kFontPointSize);
}

}  // namespace
}  // namespace zelkora
