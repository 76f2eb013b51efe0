#include <gtest/gtest.h>

#include "support/app_fixture.h"

namespace zelkora {
namespace {

using testing::AppHarness;

// The clock label shows the wall clock's time of day, 24-hour, and follows it
// once a second on the tick clock, whether the timer runs or not; while hidden
// it keeps its last text.
TEST(AppClockLabel, ShowsTheTimeOfDayAndRefreshesItOnceASecond) {
    AppHarness h;
    h.clock_refresh = true;
    h.now = QDateTime(QDate(2026, 3, 14), QTime(13, 59, 58));
    auto& app = h.start();
    QLabel* label = h.window->current_time_label;
    const auto shown = [label] { return label->text().toStdString(); };
    EXPECT_EQ(shown(), "13:59:58");
    EXPECT_TRUE(label->isHidden());

    struct Step {
        const char* action;  // before the second passes: "", "show", "pause"
        const char* shown;   // the label's text after it
    };
    const Step steps[] = {
        {"", "13:59:58"},  // hidden: not refreshed
        {"show", "14:00:00"},
        {"", "14:00:01"},
        {"pause", "14:00:02"},
        {"", "14:00:03"},
    };
    for (const Step& s : steps) {
        const std::string action = s.action;
        if (action == "show") app.toggle_current_time();
        if (action == "pause") app.toggle_pause();
        const std::string before = shown();
        h.now = h.now.addSecs(1);
        h.clock.advance(999);
        EXPECT_EQ(shown(), before) << s.shown << ": refreshed early";
        h.clock.advance(1);
        EXPECT_EQ(shown(), s.shown);
    }
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(h.clock.pending(), 1u);  // one refresh armed, the paused engine's tick ran out
}

}  // namespace
}  // namespace zelkora
