/*
 * Starts the timer app through AppHarness and checks what it shows and saves. A fresh harness per
 * test starts from no file or from a config written with write_config. Time moves by h.seconds,
 * and the saved file is read back with read_config. The tests cover the first window and its
 * defaults, opacity and colours from a loaded file, the order of the first frame, the font scale
 * in the hours form, the overtime colours, and the exit sequence from on_close or a window-manager
 * close.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/app_fixture.h"

namespace zelkora {
namespace {

using testing::AppHarness;

// QColor::name() gives lowercase #rrggbb, so expected colours are written that way or passed
// through QColor(...).name().
QString text_color(QLabel* label) { return label->palette().color(QPalette::WindowText).name(); }
QString back_color(QLabel* label) { return label->palette().color(QPalette::Window).name(); }

TEST(AppStartup, FirstStartIsTheFramelessStopwatchWithDefaults) {
    AppHarness h;
    auto& app = h.start();
    auto* w = h.window.get();
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w->size(), QSize(380, 150));
    EXPECT_DOUBLE_EQ(w->windowOpacity(), 1.0);
    EXPECT_EQ(app.current_opacity_index, 3);
    // Start-up mode "countdown": overtime 00:01 in gold at once, no sound.
    EXPECT_EQ(w->time_label->text(), "00:01");
    EXPECT_EQ(text_color(w->time_label), "#ffd700");
    EXPECT_TRUE(h.sound.calls.empty());
    EXPECT_TRUE(app.engine.running);
    EXPECT_EQ(w->pause_button->text(), QString::fromUtf8("\u23F8\uFE0F"));
    EXPECT_TRUE(w->current_time_label->isHidden());
    // One pending callback on the test clock after start-up: the engine's next tick.
    EXPECT_EQ(h.clock.pending(), 1u);
    // The fresh default file is one line.
    EXPECT_EQ(h.read_config().find('\n'), std::string::npos);
    // rfind with position 0 matches only at the start, so this is a prefix test. The fresh file
    // holds the width as the text "380", unlike the number 380 written on close.
    EXPECT_EQ(h.read_config().rfind("{\"Window\": {\"width\": \"380\"", 0), 0u);
}

TEST(AppStartup, DefaultCountdownShowsItsFirstTickBeforeTheWindowIsSeen) {
    AppHarness h;
    h.write_config(R"({"Settings": {"default_mode": "default_countdown"}, "Window": {"front_color": "yellow", "background_color": "#2C3E50"}})");
    auto& app = h.start();
    // The first tick is already applied, so the label shows one second below the start value
    // before the window is seen.
    EXPECT_EQ(h.window->time_label->text(), "19:59");
    EXPECT_EQ(text_color(h.window->time_label), QColor("yellow").name());
    EXPECT_EQ(back_color(h.window->time_label), "#2c3e50");
    app.start_timer_on_startup();  // the entry point's second call changes nothing
    EXPECT_EQ(h.window->time_label->text(), "19:59");
    h.seconds(1);
    EXPECT_EQ(h.window->time_label->text(), "19:58");
}

TEST(AppStartup, OpacityIndexFollowsTheLoadedValue) {
    struct Case { const char* opacity; int index; };
    // Loaded 0.5 is no step of its own and takes index 3, as 1.0 does, while the window opacity
    // still follows 0.5.
    for (const Case c : {Case{"0.65", 2}, Case{"0.15", 0}, Case{"0.5", 3}, Case{"1.0", 3}}) {
        AppHarness h;
        h.write_config(std::string(R"({"Window": {"opacity": )") + c.opacity + "}}");
        auto& app = h.start();
        EXPECT_EQ(app.current_opacity_index, c.index) << c.opacity;
        EXPECT_NEAR(h.window->windowOpacity(), std::stod(c.opacity), 1.0 / 255);  // stored in 8 bits
    }
}

TEST(AppStartup, ColoursTheToolkitRejectsTakeTheirDefaults) {
    AppHarness h;
    // "#12345" has five hex digits, so the toolkit rejects it as it rejects "not a colour".
    h.write_config(R"({"Window": {"background_color": "not a colour", "front_color": "#12345", "alert_fg_color": "no such"}})");
    auto& app = h.start();
    EXPECT_EQ(app.settings.bg_color, "#D35400");
    EXPECT_EQ(app.settings.fg_color, "white");
    // Never drawn, so carried through the file like any other text.
    EXPECT_EQ(app.settings.alert_fg_color, "no such");
    // on_close writes the config, where the unchecked alert colour must survive as text.
    app.on_close();
    EXPECT_NE(h.read_config().find("\"alert_fg_color\": \"no such\""), std::string::npos);
}

TEST(AppStartup, ShownBeforeItsWidgetsTheWindowHoldsThemLaidOut) {
    // Shown after it was built, then laid out: what the first frame must hold.
    AppHarness after;
    after.start();
    after.window->show();
    after.window->lay_out_now();

    AppHarness early;
    bool shown_unbuilt = false;
    std::vector<std::string> steps;
    early.adjust_deps = [&](AppDeps& deps) {
        deps.show_window = [&] {
            // True only if show_window ran before the time label was created.
            shown_unbuilt = early.window->time_label == nullptr;
            early.window->show();
            steps.push_back("shown");
        };
        deps.before_first_text = [&] {
            // The expected steps need the time label not yet visible when the first text's fonts
            // are set.
            steps.push_back(early.window->time_label->isVisible() ? "fonts after the widgets showed" : "fonts");
        };
    };
    early.start();
    EXPECT_TRUE(shown_unbuilt);
    EXPECT_EQ(steps, (std::vector<std::string>{"shown", "fonts"}));
    ASSERT_TRUE(early.window->isVisible());
    // No event loop has run: the first frame would be drawn from this.
    for (QWidget* w : std::vector<QWidget*>{early.window->time_label, early.window->button_frame,
                                            early.window->pause_button}) {
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    }
    EXPECT_TRUE(early.window->current_time_label->isHidden());
    // Equal geometry without an event loop means the layout was complete when the window was
    // shown.
    EXPECT_EQ(early.window->time_label->geometry(), after.window->time_label->geometry());
    EXPECT_EQ(early.window->button_frame->geometry(), after.window->button_frame->geometry());
    EXPECT_EQ(early.window->pause_button->geometry(), after.window->pause_button->geometry());
}

TEST(AppDisplay, HoursFormUsesTheSmallerScaleAndLeavesItBelowAnHour) {
    AppHarness h;
    auto& app = h.start();
    app.resize_font();
    // At the default 380 px width the minutes form uses 91 and 54 points; the hours form lowers
    // both, to 64 and 38.
    EXPECT_EQ(h.window->time_label->font().pointSize(), 91);
    EXPECT_EQ(h.window->current_time_label->font().pointSize(), 54);

    // 6000 s is 1:40:00, and the first tick gives 5999 s, shown as 01:39:59.
    app.quick_timer(6000);
    EXPECT_EQ(h.window->time_label->text(), "01:39:59");
    EXPECT_TRUE(app.has_hours);
    EXPECT_EQ(h.window->time_label->font().pointSize(), 64);
    EXPECT_EQ(h.window->current_time_label->font().pointSize(), 38);
    // 5999 - 2400 = 3599 s, which is 59:59, so the hours form and its smaller scale are dropped.
    h.seconds(2400);
    EXPECT_EQ(h.window->time_label->text(), "59:59");
    EXPECT_FALSE(app.has_hours);
    EXPECT_EQ(h.window->time_label->font().pointSize(), 91);

    // 3600 s falls to 3599 on its first tick, so the label ends in the minutes form.
    app.quick_timer(3600);  // the hours form is drawn and left within the same start
    EXPECT_EQ(h.window->time_label->text(), "59:59");
    EXPECT_FALSE(app.has_hours);
}

TEST(AppDisplay, OvertimeBlinksAndLeavingItRestoresTheStyleColours) {
    AppHarness h;
    auto& app = h.start();
    app.quick_timer(1);
    // A one-second countdown, then one second, puts it one second into overtime, drawn in gold.
    h.seconds(1);
    EXPECT_EQ(h.window->time_label->text(), "00:01");
    EXPECT_EQ(text_color(h.window->time_label), "#ffd700");
    h.seconds(1);
    // The next overtime second switches the fill to green, while the background stays the style's
    // #D35400.
    EXPECT_EQ(text_color(h.window->time_label), "#39ff14");
    EXPECT_EQ(back_color(h.window->time_label), QColor("#D35400").name());
    app.reset_timer();
    EXPECT_EQ(h.window->time_label->text(), "00:01");
    EXPECT_EQ(text_color(h.window->time_label), "#ffffff");
}

TEST(AppShutdown, CloseSavesTheIndentedFileWithTheCountedValueExitsZero) {
    AppHarness h;
    auto& app = h.start();
    // Start-up overtime begins at 00:01, so four more seconds give the saved value of 5.
    h.seconds(4);
    app.on_close();
    ASSERT_EQ(h.exits, std::vector<int>{0});
    EXPECT_EQ(h.sound.calls.front(), "stop");
    const std::string saved = h.read_config();
    // The closing save is indented by four spaces and holds the width as a number.
    EXPECT_EQ(saved.rfind("{\n    \"Window\": {\n        \"width\": 380,", 0), 0u);
    EXPECT_NE(saved.find("\"last_time_remaining\": 5\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"default_mode\": \"countdown\""), std::string::npos);
    EXPECT_EQ(saved.back(), '}');
}

}  // namespace
}  // namespace zelkora

namespace zelkora {
namespace {

TEST(AppShutdown, TheWindowManagersCloseRequestRunsTheExitSequence) {
    testing::AppHarness h;
    h.start();
    h.window->show();
    // close() returns false because the close event is refused; the exit sequence records exit
    // code 0 and saves the file.
    EXPECT_FALSE(h.window->close());  // refused: the exit sequence ends the process itself
    EXPECT_EQ(h.exits, std::vector<int>{0});
    EXPECT_NE(h.read_config().find("\"last_time_remaining\""), std::string::npos);
}

}  // namespace
}  // namespace zelkora
