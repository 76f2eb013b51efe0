/*
 * Reads and writes the schedule's time-of-day texts (HH:MM:SS) and duration texts (minutes,
 * apostrophe, seconds, double quote), and picks a status from a start, an end and the clock. The
 * parse_ functions return nullopt on bad text, the read_ functions throw ScheduleError naming the
 * text, and the ensure_ functions turn a looser hand-written form into the written one or throw.
 * Whole numbers saturate at the int64 limits instead of overflowing, so any count in a file still
 * reads.
 */
#include "schedule/time_text.h"

#include <QTime>

#include <cmath>
#include <limits>

#include "base/ascii_text.h"
#include "schedule/text_util.h"

namespace zelkora::schedule {

namespace {

// C++ division truncates toward zero; this rounds down instead: -7 / 60 gives -1, not 0.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Writes exactly two digits, so v must lie in 0..99.
void put2(std::string& out, std::int64_t v) {
    out.push_back(static_cast<char>('0' + v / 10));
    out.push_back(static_cast<char>('0' + v % 10));
}

// One or two ASCII digits, nothing else.
std::optional<int> small_field(std::string_view s) {
    // "7" and "07" both read as 7, but "007" and "" are rejected.
    if (s.empty() || s.size() > 2) return std::nullopt;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

std::int64_t clamp64(std::int64_t v, std::int64_t lo, std::int64_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// minutes * 60 + seconds, saturated at the int64 range like the numbers
// themselves (a hand-edited file may hold any count). Exact wherever the true
// total fits, so every written duration reads back.
std::int64_t total_seconds(std::int64_t minutes, std::int64_t seconds) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    // seconds -5 gives carry -1 and rest 55; rest always lies in 0..59. Example: (2, 75) gives
    // carry 1, rest 15, m 3, and a result of 195.
    const std::int64_t carry = floor_div(seconds, 60);
    const std::int64_t rest = (seconds % 60 + 60) % 60;
    // Saturates before the addition, so minutes + carry cannot overflow.
    if (carry > 0 && minutes > kMax - carry) return kMax;
    if (carry < 0 && minutes < kMin - carry) return kMin;
    const std::int64_t m = minutes + carry;
    if (m >= 0) return m > (kMax - rest) / 60 ? kMax : m * 60 + rest;
    // m * 60 + rest taken as (m + 1) * 60 + (rest - 60): the first part always fits.
    if (m < kMin / 60 - 1) return kMin;
    const std::int64_t up = (m + 1) * 60;
    const std::int64_t off = rest - 60;
    return up < kMin - off ? kMin : up + off;
}

[[noreturn]] void bad_time(std::string_view text) {
    throw ScheduleError("Invalid time format: " + std::string(text));
}

[[noreturn]] void bad_duration(std::string_view text) {
    throw ScheduleError("Invalid duration format: " + std::string(text));
}

}  // namespace

SecondsOfDay seconds_of_day(const QTime& time) {
    // An invalid QTime counts as midnight; dividing by 1000.0 keeps the milliseconds as a
    // fraction.
    return time.isValid() ? time.msecsSinceStartOfDay() / 1000.0 : 0.0;
}

std::string format_time_of_day(std::int64_t seconds) {
    const std::int64_t s = time_of_day(seconds);
    std::string out;
    out.reserve(8);
    // 3725 seconds split as 01, 02, 05.
    put2(out, s / 3600);
    out.push_back(':');
    put2(out, s / 60 % 60);
    out.push_back(':');
    put2(out, s % 60);
    return out;
}

std::string format_clock(SecondsOfDay now) {
    // Rounds down, so 59.9 shows as second 59.
    return format_time_of_day(static_cast<std::int64_t>(std::floor(now)));
}

std::optional<std::int64_t> parse_time_of_day(std::string_view text) {
    // Exactly two colons: find them by hand, this runs for every entry of every re-flow.
    const std::size_t c1 = text.find(':');
    if (c1 == std::string_view::npos) return std::nullopt;
    const std::size_t c2 = text.find(':', c1 + 1);
    if (c2 == std::string_view::npos || text.find(':', c2 + 1) != std::string_view::npos)
        return std::nullopt;
    const auto h = small_field(text.substr(0, c1));
    const auto m = small_field(text.substr(c1 + 1, c2 - c1 - 1));
    const auto s = small_field(text.substr(c2 + 1));
    // Each field may have one or two digits: "7:5:9" reads as 25509, while "24:00:00" and
    // "12:60:00" are rejected.
    if (!h || !m || !s || *h > 23 || *m > 59 || *s > 59) return std::nullopt;
    return *h * 3600 + *m * 60 + *s;
}

std::int64_t read_time_of_day(std::string_view text) {
    if (auto v = parse_time_of_day(text)) return *v;
    bad_time(text);
}

std::optional<std::int64_t> parse_whole_number(std::string_view text) {
    std::string_view s = base::trimmed(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::int64_t v = 0;
    bool saturated = false;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        if (!saturated) {
            // Once saturated, the remaining characters are still checked as digits, so an
            // over-long number with a trailing letter is rejected. A value past kMax saturates to
            // kMax, or to int64 min when negative.
            if (v > (kMax - (c - '0')) / 10) saturated = true;
            else v = v * 10 + (c - '0');
        }
    }
    if (saturated) return negative ? std::numeric_limits<std::int64_t>::min() : kMax;
    return negative ? -v : v;
}

std::string ensure_seconds_in_time_format(std::string_view text) {
    // Texts in the written form are by far the most common: skip the work.
    if (text.size() == 8 && parse_time_of_day(text)) return std::string(text);
    const auto pieces = detail::split(text, ':');
    if (pieces.size() != 3) bad_time(text);
    std::int64_t v[3];
    for (int i = 0; i < 3; ++i) {
        const auto n = parse_whole_number(pieces[i]);
        if (!n) bad_time(text);
        v[i] = *n;
    }
    // Fields out of range are clamped, not rejected: "25:61:-3" becomes "23:59:00", and " 7 : 5 :
    // 9" becomes "07:05:09".
    return format_time_of_day(clamp64(v[0], 0, 23) * 3600 + clamp64(v[1], 0, 59) * 60 +
                              clamp64(v[2], 0, 59));
}

std::int64_t read_normalised_time_of_day(std::string_view text) {
    return read_time_of_day(ensure_seconds_in_time_format(text));
}

std::string format_duration(std::int64_t seconds, DurationStyle style) {
    // Minutes round down and rest stays in 0..59: -5 seconds gives -1'55". Only minutes from 0 to
    // 9 get a leading zero in the Padded style.
    const std::int64_t minutes = floor_div(seconds, 60);
    const std::int64_t rest = (seconds % 60 + 60) % 60;  // minutes * 60 may not fit
    std::string out;
    if (style == DurationStyle::Padded) {
        if (minutes >= 0 && minutes < 10) out.push_back('0');
        out += std::to_string(minutes);
        out.push_back('\'');
        put2(out, rest);
    } else {
        out += std::to_string(minutes);
        out.push_back('\'');
        out += std::to_string(rest);
    }
    out.push_back('"');
    return out;
}

std::optional<std::int64_t> parse_duration(std::string_view text) {
    // Minutes come before the first apostrophe, seconds from between the first and any second
    // apostrophe, with every double quote in that piece dropped: 3'20" reads as 200.
    const std::size_t a1 = text.find('\'');
    if (a1 == std::string_view::npos) return std::nullopt;
    const auto minutes = parse_whole_number(text.substr(0, a1));
    if (!minutes) return std::nullopt;
    std::string_view second_piece = text.substr(a1 + 1);
    if (const std::size_t a2 = second_piece.find('\''); a2 != std::string_view::npos)
        second_piece = second_piece.substr(0, a2);
    std::optional<std::int64_t> seconds;
    if (second_piece.find('"') == std::string_view::npos) {
        seconds = parse_whole_number(second_piece);
    } else {
        std::string cleaned;
        for (char c : second_piece)
            if (c != '"') cleaned.push_back(c);
        seconds = parse_whole_number(cleaned);
    }
    if (!seconds) return std::nullopt;
    return total_seconds(*minutes, *seconds);
}

std::int64_t read_duration(std::string_view text) {
    if (auto v = parse_duration(text)) return *v;
    bad_duration(text);
}

std::string ensure_duration_format(std::string_view text) {
    const std::size_t a1 = text.find('\'');
    if (a1 == std::string_view::npos) bad_duration(text);
    // A text holding any double quote is returned as it stands.
    if (text.find('"') != std::string_view::npos) return std::string(text);
    // Complete the missing closing mark so the text reads as written; a
    // missing number on either side of the apostrophe counts as 0.
    std::string_view second_piece = text.substr(a1 + 1);
    if (const std::size_t a2 = second_piece.find('\''); a2 != std::string_view::npos)
        second_piece = second_piece.substr(0, a2);
    std::string out;
    out.reserve(text.size() + 3);
    // "'5" -> "0'5\"".
    if (base::trimmed(text.substr(0, a1)).empty()) out.push_back('0');
    out.append(text.substr(0, a1 + 1));
    // "30'" -> "30'0\""; with later pieces ("30''5") the 0 goes where it reads.
    if (base::trimmed(second_piece).empty()) out.push_back('0');
    out.append(text.substr(a1 + 1));
    out.push_back('"');
    // Whatever else is there ("x'5") cannot be made to read: say so.
    if (!parse_duration(out)) bad_duration(text);
    return out;
}

const char* status_at(std::int64_t start, std::int64_t end, SecondsOfDay now) {
    // Both ends are inclusive: now equal to start or to end is Running. Passed is tested first, so
    // it wins whenever now is past end.
    if (now > static_cast<double>(end)) return kStatusPassed;
    if (static_cast<double>(start) <= now) return kStatusRunning;
    return kStatusWaiting;
}

const char* editor_status_at(std::int64_t start, std::int64_t end, SecondsOfDay now) {
    const char* s = status_at(start, end, now);
    // The same rule, except that the Running label is replaced by kStatusCurrentSlot.
    return s == kStatusRunning ? kStatusCurrentSlot : s;
}

}  // namespace zelkora::schedule
