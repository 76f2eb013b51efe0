#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zelkora {

// HH:MM:SS by the countdown rule, hours unbounded.
std::string format_time(std::int64_t seconds);

// What the time display shows for a value: HH:MM:SS or MM:SS in a countdown,
// always MM:SS (minutes unbounded) in overtime.
std::string display_text(std::int64_t time_remaining, bool counting_up);

// True when a countdown value is drawn in the hours form.
bool countdown_has_hours(std::int64_t time_remaining);

// Text colour of an overtime second: "#39FF14" on even, "#FFD700" on odd.
const char* overtime_color(std::int64_t time_remaining);

inline constexpr std::array<double, 3> kMinuteScales{0.22, 0.24, 0.26};
inline constexpr std::array<double, 3> kHourScales{0.15, 0.17, 0.2};
inline constexpr int kFontScaleIndex = 1;

// Point size of the time display for a window width: int(width * scale).
int time_font_size(int window_width, bool has_hours);
// Point size of the clock label for a time display size: int(size * 0.6).
int clock_font_size(int time_font_size);
// The clock label's size at construction, before the first resize: int(width * scale * 0.8).
int initial_clock_font_size(int window_width);

// HH:MM:SS of a time of day given in seconds since midnight.
std::string clock_text(int seconds_of_day);

}  // namespace zelkora
