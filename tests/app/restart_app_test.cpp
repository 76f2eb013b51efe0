/*
 * Checks that five user changes survive an exit through on_close and a new start: window position,
 * opacity level, style colours, alert time and size after an edge drag. Each case starts its own
 * harness and reads a text through `seen` before and after `change`. It then exits, restarts from
 * the files written, and compares the reading again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/app_fixture.h"

namespace zelkora {
namespace {

using testing::AppHarness;

// Gives a colour as a name string so that it can be joined into one comparable reading.
std::string color(QWidget* widget, QPalette::ColorRole role) {
    return widget->palette().color(role).name().toStdString();
}

// What the user changed is what the next start shows: change one thing, exit
// through the exit sequence, start again from the file it wrote, compare.
TEST(AppRestart, WhatTheUserChangedSurvivesAnExitAndANewStart) {
    struct Case {
        const char* what;
        std::function<void(TransparentTimerApp&)> change;
        std::function<std::string(TransparentTimerApp&)> seen;
        const char* after_change;
    };
    const Case cases[] = {
        {"position after a move",  // fresh: centred on the 800 x 600 offscreen screen
         [](TransparentTimerApp& app) { app.move_window(QPoint(300, 250)); },
         [](TransparentTimerApp& app) {
             return std::to_string(app.root->x()) + "," + std::to_string(app.root->y());
         },
         "110,175"},
        {"opacity", [](TransparentTimerApp& app) { app.change_opacity(); },
         [](TransparentTimerApp& app) {
             // Two decimals turn the floating-point opacity into stable text for an exact
             // comparison.
             return QString::number(app.root->windowOpacity(), 'f', 2).toStdString() + " level " +
                    std::to_string(app.current_opacity_index);
         },
         "0.15 level 0"},
        {"style colours",
         [](TransparentTimerApp& app) {
             // Fixing the random pick makes the chosen style, and so the expected colours, the
             // same on every run.
             app.random_below = [](int) { return 3; };
             app.change_style();
         },
         [](TransparentTimerApp& app) {
             return color(app.root, QPalette::Window) + " " +
                    color(app.root->current_time_label, QPalette::WindowText) + " alert " +
                    app.settings.alert_fg_color;
         },
         "#27ae60 #000000 alert red"},
        {"alert time",  // as the settings window sets it
         [](TransparentTimerApp& app) { app.engine.alert_time = 45; },
         [](TransparentTimerApp& app) { return std::to_string(app.engine.alert_time); }, "45"},
        {"size after an edge drag",
         [](TransparentTimerApp& app) {
             app.on_resize_start(QPoint(378, 70));  // the right edge
             app.on_resize(QPoint(438, 90));
             app.on_resize_end();
         },
         [](TransparentTimerApp& app) {
             return std::to_string(app.root->width()) + "x" + std::to_string(app.root->height());
         },
         "440x170"},
    };
    for (const Case& c : cases) {
        AppHarness h;
        h.start();
        h.window->show();
        // The reading before the change is needed for the check below.
        const std::string fresh = c.seen(*h.app);
        c.change(*h.app);
        ASSERT_EQ(c.seen(*h.app), c.after_change) << c.what;
        // Without this, a case whose change equalled the defaults would pass after the restart
        // without proving anything was saved.
        ASSERT_NE(fresh, c.after_change) << c.what;
        h.app->on_close();
        // The exit sequence must have ended with a single exit code 0.
        ASSERT_EQ(h.exits, std::vector<int>{0}) << c.what;

        h.restart();
        h.window->show();
        EXPECT_EQ(c.seen(*h.app), c.after_change) << c.what;
    }
}

}  // namespace
}  // namespace zelkora
