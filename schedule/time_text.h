#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "schedule/entry.h"

class QTime;

namespace zelkora::schedule {

// "Now" everywhere in this library: a time of day in seconds since midnight,
// fraction included (0 <= now < 86400). Callers pass it in; nothing here reads
// the clock.
using SecondsOfDay = double;
inline constexpr std::int64_t kDaySeconds = 24 * 3600;

// Converts a clock reading (QTime::currentTime() in the app) to SecondsOfDay.
SecondsOfDay seconds_of_day(const QTime& time);

// ---- Time-of-day text -------------------------------------------------------

// HH:MM:SS of a whole number of seconds, reduced modulo a day first
// (-60 gives 23:59:00, 86400 + 5 gives 00:00:05).
std::string format_time_of_day(std::int64_t seconds);
// HH:MM:SS of a clock reading, the fraction dropped (10:15:07.9 -> 10:15:07).
std::string format_clock(SecondsOfDay now);

// Strict reading: exactly H:M:S, each one or two digits, 0-23 / 0-59 / 0-59,
// nothing else. Seconds since midnight, or nothing.
std::optional<std::int64_t> parse_time_of_day(std::string_view text);
// The same, failing with ScheduleError "Invalid time format: <text>".
std::int64_t read_time_of_day(std::string_view text);

// Normalising: three colon-separated signed whole numbers (blanks around each
// allowed), clamped (not wrapped) into range and written as HH:MM:SS.
// 9:5:7 -> 09:05:07, 25:75:-3 -> 23:59:00. Fails with
// ScheduleError "Invalid time format: <text>".
std::string ensure_seconds_in_time_format(std::string_view text);
// The time of day of a text once normalised; fails as normalising does.
std::int64_t read_normalised_time_of_day(std::string_view text);

// The time of day of a count of seconds from some midnight, before or after
// it: -60 gives 86340, 86400 + 5 gives 5.
constexpr std::int64_t time_of_day(std::int64_t seconds) {
    const std::int64_t s = seconds % kDaySeconds;
    return s < 0 ? s + kDaySeconds : s;
}

// Seconds from one time of day to another, through midnight when the second
// is the earlier.
inline std::int64_t span_seconds(std::int64_t start, std::int64_t end) { return time_of_day(end - start); }

// ---- Duration text ----------------------------------------------------------

enum class DurationStyle { Padded, Unpadded };

// <minutes>'<seconds>" with minutes = floor(S / 60) (also below zero) and
// seconds = S - 60 * minutes. Padded: at least two digits each (05'00").
std::string format_duration(std::int64_t seconds, DurationStyle style);

// Reading: split at apostrophes; piece 1 = minutes, piece 2 with every '"'
// removed = seconds, both signed whole numbers (blanks allowed); further pieces
// ignored; seconds above 59 simply add on. Nothing when there is no apostrophe
// or a piece is not a whole number. Totals beyond the int64 range saturate.
std::optional<std::int64_t> parse_duration(std::string_view text);
// The same, failing with ScheduleError "Invalid duration format: <text>".
std::int64_t read_duration(std::string_view text);

// Normalising: a text with an apostrophe and a '"' is returned unchanged; one
// with an apostrophe but no '"' is completed so that it reads as written
// (30'15 -> 30'15", 30' -> 30'0", '5 -> 0'5"); one without an apostrophe, or
// one that still would not read ("x'5"), fails with ScheduleError
// "Invalid duration format: <text>".
std::string ensure_duration_format(std::string_view text);

// ---- Whole numbers ------------------------------------------------------------

// A signed decimal whole number with optional blanks around it ("  -5 ", "+07").
// Values beyond the int64 range saturate. Nothing for anything else.
std::optional<std::int64_t> parse_whole_number(std::string_view text);

// ---- Status rule --------------------------------------------------------------

// Passed when now > end; Running when start <= now <= end (both inclusive);
// Waiting otherwise. Given times of day, an entry crossing midnight (end <
// start) is never Running; the table gives it plan times (plan_time.h).
const char* status_at(std::int64_t start, std::int64_t end, SecondsOfDay now);
// The editor's variant: "当前时段" in place of Running.
const char* editor_status_at(std::int64_t start, std::int64_t end, SecondsOfDay now);

}  // namespace zelkora::schedule
