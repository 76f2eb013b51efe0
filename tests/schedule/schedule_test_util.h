#pragma once

#include <cstdlib>
#include <string>

#include "schedule/entry.h"
#include "schedule/time_text.h"

namespace zelkora::schedule::test {

// "HH:MM:SS" or "HH:MM:SS.fff" as a clock reading.
inline SecondsOfDay at(const std::string& text) {
    const auto dot = text.find('.');
    const double fraction = dot == std::string::npos ? 0.0 : std::strtod(text.c_str() + dot, nullptr);
    return static_cast<double>(read_time_of_day(text.substr(0, dot))) + fraction;
}

// An entry with a padded duration of its span (or the one given).
inline DeadlineEntry entry(const std::string& title, const std::string& start, const std::string& end,
                           std::string duration = {}, std::string status = kStatusWaiting) {
    if (duration.empty()) {
        std::int64_t d = read_time_of_day(end) - read_time_of_day(start);
        if (d < 0) d += kDaySeconds;
        duration = format_duration(d, DurationStyle::Padded);
    }
    return make_entry(start, end, duration, title, status);
}

// "title start-end duration" per entry, to compare whole lists at a glance.
inline std::string describe(const DeadlineList& list) {
    std::string out;
    for (const auto& e : list) {
        if (!out.empty()) out += " | ";
        out += e.title + " " + e.start_time + "-" + e.end_time + " " + e.duration;
    }
    return out;
}

}  // namespace zelkora::schedule::test
