/*
 * Checks the display texts, the overtime colours and the font sizes that follow the window width.
 */
#include <gtest/gtest.h>

#include "timer/time_format.h"

namespace zelkora {
namespace {

TEST(TimeFormat, DisplayTexts) {
    struct Case { std::int64_t t; bool up; const char* text; };
    // A countdown switches to hh:mm:ss from 3600 up, while counting up stays mm:ss past an hour
    // (3605 shows 60:05); format_time always has three fields.
    const Case cases[] = {
        {0, false, "00:00"},          {59, false, "00:59"},       {3599, false, "59:59"},
        {3600, false, "01:00:00"},    {5999, false, "01:39:59"},  {360000, false, "100:00:00"},
        {1, true, "00:01"},           {65, true, "01:05"},        {3605, true, "60:05"},
        {6000, true, "100:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(display_text(c.t, c.up), c.text) << c.t;
    EXPECT_EQ(format_time(1200), "00:20:00");
    EXPECT_EQ(format_time(360000), "100:00:00");
}

TEST(TimeFormat, OvertimeColoursAlternateFromGoldAtOne) {
    EXPECT_STREQ(overtime_color(1), "#FFD700");
    EXPECT_STREQ(overtime_color(2), "#39FF14");
    EXPECT_STREQ(overtime_color(3), "#FFD700");
}

TEST(TimeFormat, FontSizesFollowTheWindowWidth) {
    struct Case { int width; bool hours; int time; int clock; };
    // At width 380, hours shrink the digits from 91 to 64; the clock size follows the digit size,
    // while the first clock size at 380 is 72.
    const Case cases[] = {{380, false, 91, 54}, {380, true, 64, 38}, {100, false, 24, 14}, {466, false, 111, 66}};
    for (const Case& c : cases) {
        EXPECT_EQ(time_font_size(c.width, c.hours), c.time) << c.width;
        EXPECT_EQ(clock_font_size(time_font_size(c.width, c.hours)), c.clock) << c.width;
    }
    EXPECT_EQ(initial_clock_font_size(380), 72);
}

}  // namespace
}  // namespace zelkora
