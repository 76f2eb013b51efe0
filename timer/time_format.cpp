/*
 * Turns second counts into display text built from zero-padded two-digit fields, and derives label
 * point sizes from the window width using the scale picked by kFontScaleIndex from one of the two
 * scale tables.
 */
#include "timer/time_format.h"

#include <cstdio>

namespace zelkora {

namespace {
std::string two_digits(std::int64_t n) {
    char buf[32];
    // %02lld pads to at least two digits and keeps any more, so 125 hours prints as 125.
    std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(n));
    return buf;
}
}  // namespace

std::string format_time(std::int64_t seconds) {
    // 3725 seconds gives 01:02:05.
    return two_digits(seconds / 3600) + ":" + two_digits(seconds % 3600 / 60) + ":" +
           two_digits(seconds % 60);
}

bool countdown_has_hours(std::int64_t time_remaining) { return time_remaining / 3600 > 0; }

std::string display_text(std::int64_t time_remaining, bool counting_up) {
    // Overtime folds hours into minutes: 3725 gives 62:05.
    if (counting_up) return two_digits(time_remaining / 60) + ":" + two_digits(time_remaining % 60);
    if (countdown_has_hours(time_remaining)) return format_time(time_remaining);
    // Under an hour, 125 gives 02:05.
    return two_digits(time_remaining % 3600 / 60) + ":" + two_digits(time_remaining % 60);
}

const char* overtime_color(std::int64_t time_remaining) {
    return time_remaining % 2 == 0 ? "#39FF14" : "#FFD700";
}

int time_font_size(int window_width, bool has_hours) {
    // A 1000-pixel window gives 240 points in minutes form and 170 in hours form.
    const double scale = (has_hours ? kHourScales : kMinuteScales)[kFontScaleIndex];
    return static_cast<int>(window_width * scale);
}

int clock_font_size(int time_font_size) { return static_cast<int>(time_font_size * 0.6); }

int initial_clock_font_size(int window_width) {
    // A 1000-pixel window gives int(1000 * 0.24 * 0.8) = 192.
    return static_cast<int>(window_width * kMinuteScales[kFontScaleIndex] * 0.8);
}

std::string clock_text(int seconds_of_day) { return format_time(seconds_of_day); }

}  // namespace zelkora
