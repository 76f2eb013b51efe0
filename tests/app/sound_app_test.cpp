/*
 * Drives the timer app through a harness with a fake clock and a recording sound player, checking
 * when sounds play and when they stop. Each test builds a SoundHarness. Its start_with_sounds
 * creates two small sound files, points the app at them and sets the pre-alert to 300 s, then
 * clears the player's log. Tests advance ticks with seconds() and read the player's call log, the
 * error glyph and whether the stop-on-click handler is installed. press and release send
 * left-button events at a fixed local point, so both stop-on-click and the window's drag handling
 * see a real press.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "support/app_fixture.h"

namespace zelkora {
namespace {

using testing::AppHarness;
using Calls = std::vector<std::string>;

// An app whose two sounds are files of its own (the fake player reads nothing).
struct SoundHarness : AppHarness {
    // The files only need to exist, because the fake player never reads their contents; the result
    // of open is not checked.
    TransparentTimerApp& start_with_sounds() {
        auto& app = start();
        for (const char* name : {"alert.wav", "timeup.wav"}) {
            QFile f(dir.path() + "/" + name);
            f.open(QIODevice::WriteOnly);
            f.write("RIFF");
        }
        app.alert_sound_file = dir.path() + "/alert.wav";
        app.time_up_sound_file = dir.path() + "/timeup.wav";
        // The pre-alert comes at 300 s left, and the countdowns in the tests below are timed
        // against this value.
        app.engine.alert_time = 300;
        // Anything the player logged during start() is dropped, so each test's expectations count
        // only the calls that test causes.
        sound.calls.clear();
        return app;
    }
    // Both send at local point (8, 8), so a test can map that point into window coordinates to
    // check the drag origin.
    void press(QWidget* widget) { QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(8, 8)); }
    void release(QWidget* widget) { QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(8, 8)); }
};

TEST(Sounds, PreAlertOncePerCountdownThenTimeUpThenSilentOvertime) {
    SoundHarness h;
    auto& app = h.start_with_sounds();
    // A countdown shows one second less at once, so 400 starts at 399, and after 98 ticks 301 is
    // left with no sound yet.
    app.quick_timer(400);
    h.seconds(98);
    EXPECT_TRUE(h.sound.calls.empty());
    h.seconds(1);  // 300 left
    EXPECT_EQ(h.sound.calls, Calls{"play alert.wav"});
    // 300 ticks bring it to 00:00. The 301st is the first overtime tick, which plays the time-up
    // sound and switches to counting up.
    h.seconds(301);  // the tick after 00:00
    EXPECT_EQ(h.sound.calls, (Calls{"play alert.wav", "play timeup.wav"}));
    EXPECT_TRUE(app.engine.counting_up);
    h.seconds(600);  // overtime passes 300 s again: nothing
    EXPECT_EQ(h.sound.calls.size(), 2u);
    // A new start may sound it again.
    app.quick_timer(400);
    // From 399 the 99th tick reaches 300 left, so the log grows by exactly one alert within these
    // 100 ticks.
    h.seconds(100);
    EXPECT_EQ(h.sound.calls.back(), "play alert.wav");
    EXPECT_EQ(h.sound.calls.size(), 3u);
}

TEST(Sounds, TimeUpUnlessTheCountdownStartedFromZero) {
    SoundHarness h;
    auto& app = h.start_with_sounds();
    app.counting_down_timer();  // the stopwatch: from 0
    h.seconds(5);
    EXPECT_TRUE(h.sound.calls.empty());
    app.start_timer(1);  // from 1: 00:00 at once, the sound one tick later
    EXPECT_TRUE(h.sound.calls.empty());
    h.seconds(1);
    EXPECT_EQ(h.sound.calls, Calls{"play timeup.wav"});
}

TEST(Sounds, OneStopOnClickHandlerAfterPreAlertAndTimeUpGoneAfterAPress) {
    SoundHarness h;
    auto& app = h.start_with_sounds();
    auto* w = h.window.get();
    w->show();
    EXPECT_FALSE(app.stop_on_click_installed());
    app.quick_timer(400);
    h.seconds(400);
    EXPECT_EQ(h.sound.calls, (Calls{"play alert.wav", "play timeup.wav"}));
    EXPECT_TRUE(app.stop_on_click_installed());

    // One press anywhere (here the time display) stops all, once; the press
    // still starts the window's own drag handling.
    h.press(w->time_label);
    EXPECT_EQ(h.sound.calls.back(), "stop");
    EXPECT_EQ(std::count(h.sound.calls.begin(), h.sound.calls.end(), "stop"), 1);
    EXPECT_FALSE(app.stop_on_click_installed());
    // The same press still reaches the window, which records the point in window coordinates as
    // the drag origin.
    EXPECT_EQ(QPoint(app.last_x, app.last_y), w->time_label->mapTo(w, QPoint(8, 8)));
    h.release(w->time_label);
    // The handler is already removed, so a second press and release add no further stop.
    h.press(w->time_label);
    h.release(w->time_label);
    EXPECT_EQ(std::count(h.sound.calls.begin(), h.sound.calls.end(), "stop"), 1);
}

TEST(Sounds, PressOnAButtonStopsTheSoundAndStillRunsTheButton) {
    SoundHarness h;
    auto& app = h.start_with_sounds();
    auto* w = h.window.get();
    w->show();
    app.start_timer(1);
    h.seconds(1);
    ASSERT_TRUE(app.stop_on_click_installed());
    // The press stops the sound, and the button's click, which completes on release, still toggles
    // pause.
    h.press(w->pause_button);
    EXPECT_EQ(h.sound.calls.back(), "stop");
    h.release(w->pause_button);
    EXPECT_TRUE(app.engine.paused);
    // A right press stops nothing.
    app.start_timer(1);
    h.seconds(1);
    // A right press leaves the handler installed, so only the left button stops sounds.
    QTest::mousePress(w->time_label, Qt::RightButton, {}, QPoint(4, 4));
    EXPECT_TRUE(app.stop_on_click_installed());
}

TEST(Sounds, MissingFileShowsTheGlyphAndTheCountGoesOn) {
    SoundHarness h;
    auto& app = h.start_with_sounds();
    app.alert_sound_file = h.dir.path() + "/gone.wav";
    app.quick_timer(400);
    // The file is missing, so play is never called. The error glyph shows instead, and no
    // stop-on-click handler is set because nothing sounds.
    h.seconds(99);  // 300 left: the pre-alert
    EXPECT_TRUE(h.sound.calls.empty());
    EXPECT_FALSE(h.window->error_label->isHidden());
    EXPECT_FALSE(app.stop_on_click_installed());
    // Three more ticks from 300 left give 297, so the failed sound does not hold up the countdown.
    h.seconds(3);
    EXPECT_EQ(app.engine.time_remaining, 297);
    // Missing time-up file: silent overtime.
    app.time_up_sound_file = h.dir.path() + "/gone too.wav";
    app.start_timer(1);
    EXPECT_TRUE(h.window->error_label->isHidden());  // every start hides it
    h.seconds(1);
    // At the time-up tick the file is missing, so the glyph shows again. Overtime begins at 1, so
    // two more ticks give 3.
    EXPECT_FALSE(h.window->error_label->isHidden());
    EXPECT_TRUE(app.engine.counting_up);
    EXPECT_TRUE(h.sound.calls.empty());
    h.seconds(2);
    EXPECT_EQ(app.engine.time_remaining, 3);
}

TEST(Sounds, UnplayableFileShowsTheGlyphPrintsOneLineAndTheTickCompletes) {
    SoundHarness h;
    auto& app = h.start_with_sounds();
    h.sound.fail_play = true;
    app.start_timer(1);
    ::testing::internal::CaptureStdout();
    // Only the time-up tick's output is captured, so the one-line count covers just the failed
    // play.
    h.seconds(1);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(h.window->error_label->isHidden());
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(out.find("timeup.wav"), std::string::npos);
    EXPECT_NE(out.find("cannot play"), std::string::npos);
    EXPECT_TRUE(app.engine.counting_up);
    // One tick is still pending on the fake clock, so the failure did not end the tick chain; the
    // next tick takes overtime from 1 to 2.
    EXPECT_EQ(h.clock.pending(), 1u);  // the next tick is armed
    h.seconds(1);
    EXPECT_EQ(app.engine.time_remaining, 2);
}

TEST(Sounds, PreviewsToggleTheirOwnFlagWithoutCheckOrHandler) {
    SoundHarness h;
    auto& app = h.start_with_sounds();
    app.toggle_alert_sound();
    EXPECT_TRUE(app.alert_sound_playing);
    app.toggle_time_up_sound();  // replaces the sound; the first flag stays set
    EXPECT_TRUE(app.time_up_sound_playing);
    EXPECT_TRUE(app.alert_sound_playing);
    app.toggle_alert_sound();
    EXPECT_FALSE(app.alert_sound_playing);
    // Only the second alert toggle calls stop. The time-up preview replaced the sound without a
    // stop, and previews never install the stop-on-click handler.
    EXPECT_EQ(h.sound.calls, (Calls{"preview alert.wav", "preview timeup.wav", "stop"}));
    EXPECT_FALSE(app.stop_on_click_installed());
    // A missing file still goes to the player (which rings the default sound).
    app.alert_sound_file = h.dir.path() + "/gone.wav";
    // The preview is not checked for file existence, so unlike playback it leaves the glyph
    // hidden.
    app.toggle_alert_sound();
    EXPECT_EQ(h.sound.calls.back(), "preview gone.wav");
    EXPECT_TRUE(h.window->error_label->isHidden());
}

TEST(Sounds, ExitStopsSounds) {
    SoundHarness h;
    auto& app = h.start_with_sounds();
    // Closing an app that has played nothing logs a single stop and no other call.
    app.on_close();
    EXPECT_EQ(h.sound.calls, Calls{"stop"});
}

}  // namespace
}  // namespace zelkora
