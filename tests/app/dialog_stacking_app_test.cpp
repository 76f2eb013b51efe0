/*
 * Opens each message box and file dialog the app can show, one case per way in, and checks with
 * MessageBoxReader which window owns it and whether it stays on top. Each case starts a fresh
 * harness and arms the reader before triggering the box. It then turns the event loop until the
 * reader reports a box; the case's opener returns the window the box must name as its parent. A
 * second test checks the settings window's parent and flag directly.
 */
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include "app/message_box_reader.h"
#include "support/app_fixture.h"
#include "ui/entry_editor.h"
#include "ui/schedule_window.h"
#include "ui/settings_window.h"

namespace zelkora {
namespace {

using testing::AppHarness;

// Every box and file dialog belongs to a window the user sees, the one it was
// asked for from when that is shown, and is kept above other windows as the
// timer window is, so none can open under it.
TEST(DialogStacking, EveryBoxBelongsToAShownWindowAndStaysOnTop) {
    struct Case {
        // Names the case in failure traces.
        const char* what;
        // Opens the box; returns the window it should belong to.
        std::function<QWidget*(AppHarness&, TransparentTimerApp&)> open;
    };
    // QTest takes key and modifiers apart, so the combination is split here.
    const auto key = [](QWidget* w, QKeyCombination k) {
        QTest::keyClick(w, k.key(), k.keyboardModifiers());
    };
    const Case cases[] = {
        {"a run box, the schedule window never opened",
         [&](AppHarness& h, TransparentTimerApp&) {
             // Ctrl+S from the main window opens a run box; with no schedule window ever made, the
             // main window must own it.
             key(h.window.get(), Qt::CTRL | Qt::Key_S);
             return h.window.get();
         }},
        {"a run box, the schedule window closed",
         [&](AppHarness& h, TransparentTimerApp& app) {
             app.show_deadline_window();
             // Escape hides the schedule window, so the box must go to the main window and not to
             // the hidden one.
             key(app.deadline_window, QKeyCombination(Qt::Key_Escape));
             key(h.window.get(), Qt::CTRL | Qt::Key_S);
             return h.window.get();
         }},
        {"F1 in the main window",
         [&](AppHarness& h, TransparentTimerApp&) {
             key(h.window.get(), QKeyCombination(Qt::Key_F1));
             return h.window.get();
         }},
        {"the warning glyph",
         [&](AppHarness& h, TransparentTimerApp& app) {
             // A missing sound file makes playing fail; pressing the error label then opens the
             // box.
             app.alert_sound_file = h.dir.path() + "/missing.wav";
             app.play_alert_sound();
             QTest::mousePress(h.window->error_label, Qt::LeftButton, {}, QPoint(2, 2));
             return h.window.get();
         }},
        {"clearing the schedule",
         [&](AppHarness&, TransparentTimerApp& app) {
             app.show_deadline_window();
             key(app.deadline_window, Qt::CTRL | Qt::Key_X);
             return app.deadline_window;
         }},
        {"importing into the schedule",
         [&](AppHarness&, TransparentTimerApp& app) {
             app.show_deadline_window();
             key(app.deadline_window, Qt::CTRL | Qt::Key_I);
             return app.deadline_window;
         }},
        {"F1 in an entry editor",
         [&](AppHarness&, TransparentTimerApp& app) {
             ui::EntryEditor* editor = app.add_or_edit_deadline();
             key(editor->title_entry(), QKeyCombination(Qt::Key_F1));
             return editor;
         }},
        {"About in the settings window",
         [&](AppHarness&, TransparentTimerApp& app) {
             app.show_settings_window();
             QTest::mouseClick(app.settings_window->about_button, Qt::LeftButton);
             return app.settings_window.data();
         }},
        {"a number the settings window cannot read",
         [&](AppHarness&, TransparentTimerApp& app) {
             app.show_settings_window();
             // "x" cannot be read as hours, so OK opens a box from the settings window.
             app.settings_window->hours_entry->setText(QStringLiteral("x"));
             QTest::mouseClick(app.settings_window->ok_button, Qt::LeftButton);
             return app.settings_window.data();
         }},
        {"choosing a sound",
         [&](AppHarness&, TransparentTimerApp& app) {
             app.show_settings_window();
             QTest::mouseClick(app.settings_window->choose_alert_button, Qt::LeftButton);
             return app.settings_window.data();
         }},
        {"F1 in the sync window",
         [&](AppHarness&, TransparentTimerApp& app) {
             app.show_current_time_window();
             key(app.current_time_window, QKeyCombination(Qt::Key_F1));
             return app.current_time_window.data();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppHarness h;
        auto& app = h.start();
        h.window->show();
        testing::MessageBoxReader box;
        // Armed first, because the box may open before the opener returns.
        box.arm();
        QWidget* owner = c.open(h, app);
        // Up to 20 rounds for boxes that open later.
        for (int i = 0; i < 20 && !box.state->seen; ++i) QCoreApplication::processEvents();
        ASSERT_TRUE(box.state->seen);
        EXPECT_EQ(box.state->parent, owner);
        // Checked before the parent's visibility is read.
        ASSERT_NE(box.state->parent, nullptr);
        EXPECT_TRUE(box.state->parent->isVisible());
        EXPECT_TRUE(box.state->flags & Qt::WindowStaysOnTopHint);
    }
}

// The settings window, whoever opens it, belongs to the timer window and is
// kept above it.
TEST(DialogStacking, TheSettingsWindowBelongsToTheTimerWindow) {
    AppHarness h;
    auto& app = h.start();
    h.window->show();
    app.show_settings_window();
    ASSERT_NE(app.settings_window, nullptr);
    // The settings window's parent is the timer window, whoever opened it.
    EXPECT_EQ(app.settings_window->parentWidget(), h.window.get());
    EXPECT_TRUE(app.settings_window->windowFlags() & Qt::WindowStaysOnTopHint);
}

}  // namespace
}  // namespace zelkora
