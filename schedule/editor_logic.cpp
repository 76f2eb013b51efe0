/*
 * Holds the rules of the entry editor. It parses and normalises the editor's text fields, fills
 * them when an editor opens, and reads them for saving. Its linked recomputation keeps start, end
 * and duration consistent. process_update_end_time compares the fields with an EditorMemory to
 * tell which of the three the user changed, rewrites the others, and restores every field when a
 * step throws ScheduleError. EntryEditorLogic wraps one editor: each change re-arms a debounce
 * through the TickScheduler, and when the timer fires, run() performs one recomputation and
 * reports either a diagnostic line or the rewritten fields.
 */
#include "schedule/editor_logic.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "base/ascii_text.h"
#include "schedule/console.h"
#include "schedule/text_util.h"

namespace zelkora::schedule {

namespace {

std::string plain(std::int64_t v) { return std::to_string(v); }

std::int64_t whole_or_throw(const std::string& text) {
    // The thrown error is caught by process_update_end_time, which turns it into the result's
    // error text.
    if (auto v = parse_whole_number(text)) return *v;
    throw ScheduleError("not a whole number: '" + text + "'");
}

// Seconds since midnight of three fields, carried by normalize_time.
std::int64_t offset_of(const EditorFields& f, EditorField h, EditorField m, EditorField s) {
    // Example: the texts 1, 75 and 0 normalise to (2,15,0), giving 8100.
    const Hms t = normalize_time(whole_or_throw(f[h]), whole_or_throw(f[m]), whole_or_throw(f[s]));
    return t.hour * 3600 + t.minute * 60 + t.second;
}

std::string end_text(const EditorFields& f) {
    // Joins the raw texts, so "05" and "5" count as different ends in the change memory.
    return f[EditorField::EndHour] + ":" + f[EditorField::EndMinute] + ":" + f[EditorField::EndSecond];
}

void write_time(EditorFields& f, EditorField h, EditorField m, EditorField s, double offset) {
    // Whole seconds (a duration of any size) brought within a day first.
    const std::int64_t day = time_of_day(static_cast<std::int64_t>(std::fmod(offset, double(kDaySeconds))));
    // fmod drops whole days and keeps the sign, so 90000 becomes 3600. The three parts of
    // time_of_day's result are then written as plain numbers.
    const Hms t = normalize_time(day / 3600, day / 60 % 60, day % 60);
    f[h] = plain(t.hour);
    f[m] = plain(t.minute);
    f[s] = plain(t.second);
}

std::vector<std::string> time_parts(std::string_view text) {
    std::vector<std::string> parts;
    for (auto piece : detail::split(text, ':')) parts.emplace_back(piece);
    // resize also drops pieces past the third: "9:30" gives 9, 30, 0, and "1:2:3:4" gives 1, 2, 3.
    parts.resize(3, "0");  // a text with fewer pieces still opens with numbers
    return parts;
}

std::int64_t clamp_to(std::int64_t v, std::int64_t lo, std::int64_t hi) {
    return std::clamp(v, lo, hi);
}

}  // namespace

FieldRange editor_field_range(EditorField f) {
    switch (f) {
    case EditorField::StartHour:
    case EditorField::EndHour: return {0, 23};
    // The widget lets the duration minutes reach 0, while read_editor_values raises them to at
    // least 1.
    case EditorField::DurationMinutes: return {0, 1440};
    default: return {0, 59};
    }
}

Hms normalize_time(std::int64_t hour, std::int64_t minute, std::int64_t second) {
    // Bounded so the carries cannot overflow; such values mean nothing anyway.
    constexpr std::int64_t kBound = std::int64_t{1} << 60;
    hour = clamp_to(hour, -kBound, kBound);
    minute = clamp_to(minute, -kBound, kBound);
    second = clamp_to(second, -kBound, kBound);
    if (second >= 60) {
        minute += second / 60;
        second %= 60;
    } else if (second < 0) {
        // One borrow too many leaves the second or minute at 60 rather than 0: -60 seconds borrows
        // 2 and leaves 60.
        const std::int64_t borrow = -second / 60 + 1;
        minute -= borrow;
        second += 60 * borrow;
    }
    if (minute >= 60) {
        hour += minute / 60;
        minute %= 60;
    } else if (minute < 0) {
        const std::int64_t borrow = -minute / 60 + 1;
        hour -= borrow;
        minute += 60 * borrow;
    }
    // A borrow from the minutes can push the hour below zero, which is clamped: (0,-1,0) becomes
    // (0,59,0).
    if (hour < 0) hour = 0;
    else if (hour >= 24) hour %= 24;
    return {hour, minute, second};
}

double safe_to_float(std::string_view text) {
    std::string_view s = base::trimmed(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
        // from_chars reads a leading '-' itself, so without this check "--5" would read as 5 and
        // "+-5" as -5. Both give 0 instead.
        if (!s.empty() && (s.front() == '+' || s.front() == '-')) return 0.0;
    }
    if (s.empty()) return 0.0;
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be a number, so "1.5x" gives 0.
    if (ptr != s.data() + s.size()) return 0.0;
    if (ec == std::errc::result_out_of_range) {
        // strtod tells overflow (infinity) from underflow (zero).
        v = std::strtod(std::string(s).c_str(), nullptr);
    } else if (ec != std::errc()) {
        return 0.0;
    }
    return negative ? -v : v;
}

EditorFields initial_fields_for_add(const DeadlineList& list, SecondsOfDay now) {
    // An end that cannot be read leaves nothing to start from: take the clock.
    std::string start = format_clock(now);
    // The last end's text is copied as it stands when the strict reader accepts it, so its padding
    // carries into the new start.
    if (!list.empty() && parse_time_of_day(list.back().end_time)) start = list.back().end_time;
    const auto parts = time_parts(start);
    EditorFields f;
    const EditorField starts[3] = {EditorField::StartHour, EditorField::StartMinute,
                                   EditorField::StartSecond};
    const EditorField ends[3] = {EditorField::EndHour, EditorField::EndMinute,
                                 EditorField::EndSecond};
    for (std::size_t i = 0; i < 3; ++i) {
        f[starts[i]] = parts[i];
        f[ends[i]] = parts[i];
    }
    // Start and end get the same pieces, so a new entry opens with a zero span.
    f[EditorField::DurationMinutes] = plain(0);
    f[EditorField::DurationSeconds] = plain(0);
    return f;
}

EditorFields initial_fields_for_edit(const DeadlineEntry& entry) {
    EditorFields f;
    const auto start = time_parts(entry.start_time);
    const auto end = time_parts(entry.end_time);
    f[EditorField::StartHour] = start[0];
    f[EditorField::StartMinute] = start[1];
    f[EditorField::StartSecond] = start[2];
    f[EditorField::EndHour] = end[0];
    f[EditorField::EndMinute] = end[1];
    f[EditorField::EndSecond] = end[2];

    std::int64_t minutes = 0, seconds = 0;
    // Example: 5'30" splits into 5 and 30"; the quote is dropped, giving 5 and 30. No apostrophe,
    // more than one, or either number unreadable leaves both at 0.
    const auto pieces = detail::split(entry.duration, '\'');
    if (pieces.size() == 2) {
        const auto number = [](std::string_view piece) {
            std::string cleaned;
            for (char c : piece)
                if (c != '"') cleaned.push_back(c);
            return parse_whole_number(cleaned);
        };
        const auto m = number(pieces[0]);
        const auto s = number(pieces[1]);
        if (m && s) {
            minutes = *m;
            seconds = *s;
        }
    }
    f[EditorField::DurationMinutes] = plain(minutes);
    f[EditorField::DurationSeconds] = plain(seconds);
    f.title = entry.title;
    return f;
}

EditorMemory initial_memory(const EditorFields& f) {
    using F = EditorField;
    // Uses the same untruncated sum and end text as process_update_end_time, so the first pass on
    // an untouched editor sees no duration change.
    return EditorMemory{safe_to_float(f[F::DurationMinutes]) * 60 + safe_to_float(f[F::DurationSeconds]),
                        end_text(f)};
}

std::optional<EditorValues> read_editor_values(const EditorFields& fields) {
    std::int64_t v[kEditorFieldCount];
    for (int i = 0; i < kEditorFieldCount; ++i) {
        // v follows the enum order, which the indices below depend on.
        const auto n = parse_whole_number(fields.values[static_cast<std::size_t>(i)]);
        if (!n) return std::nullopt;
        v[i] = *n;
    }
    const auto c = [](std::int64_t x, int lo, int hi) {
        return static_cast<int>(std::clamp<std::int64_t>(x, lo, hi));
    };
    EditorValues out;
    out.start_hour = c(v[0], 0, 23);
    out.start_minute = c(v[1], 0, 59);
    out.start_second = c(v[2], 0, 59);
    out.end_hour = c(v[3], 0, 23);
    out.end_minute = c(v[4], 0, 59);
    out.end_second = c(v[5], 0, 59);
    // A zero duration is saved as one minute.
    out.duration_minutes = c(v[6], 1, 1440);
    out.duration_seconds = c(v[7], 0, 59);
    out.title = fields.title;
    return out;
}

std::string RecomputeResult::diagnostic() const { return "输入无效：" + error; }

RecomputeResult process_update_end_time(EditorFields& fields, EditorMemory& memory) {
    RecomputeResult result;
    // Kept so that any throw restores every field.
    const EditorFields before = fields;
    try {
        using F = EditorField;
        // Both offsets are read first, so a start or end that is not a whole number fails even
        // when only the duration changed.
        const std::int64_t start = offset_of(fields, F::StartHour, F::StartMinute, F::StartSecond);
        const std::int64_t end = offset_of(fields, F::EndHour, F::EndMinute, F::EndSecond);
        const double total = safe_to_float(fields[F::DurationMinutes]) * 60 +
                             safe_to_float(fields[F::DurationSeconds]);
        if (!std::isfinite(total)) throw ScheduleError("the duration is not a finite number");
        // total, untruncated, drives change detection; duration, truncated, drives the arithmetic.
        // Minutes "0.01" give 0.6 and 0.
        const double duration = std::trunc(total);

        // What this pass writes goes into the memory at once, so the next
        // change of the user is told apart from it.
        const auto move_end = [&] {
            write_time(fields, F::EndHour, F::EndMinute, F::EndSecond,
                       static_cast<double>(start) + duration);
            memory.last_end_time = end_text(fields);
        };

        // Example: start 9:00:00 (32400) and duration 90 move the end to 32490, written as 9, 1,
        // 30.
        if (!memory.last_duration || *memory.last_duration != total) {
            memory.last_duration = total;
            move_end();
        } else if (const std::string current_end = end_text(fields);
                   !memory.last_end_time || *memory.last_end_time != current_end) {
            // Recorded before the checks below, so this end stays in the memory even when the
            // zero-duration case throws.
            memory.last_end_time = current_end;
            if (duration == 0) {
                // Example: end 9:05:00 minus start 9:00:00 gives 300, written as 5 and 0. The
                // memory takes 300, so the next pass sees no duration change.
                const std::int64_t d = end - start;
                if (d < 0) throw ScheduleError("结束时间不能早于开始时间。");
                fields[F::DurationMinutes] = plain(d / 60);
                fields[F::DurationSeconds] = plain(d % 60);
                memory.last_duration = static_cast<double>(d);
            } else {
                // Only the start moves here. The memory holds no start, so the next pass falls
                // into the last branch.
                write_time(fields, F::StartHour, F::StartMinute, F::StartSecond,
                           static_cast<double>(end) - duration);
            }
        } else {
            // Neither the duration nor the end changed, so only the start can have changed, and
            // the end follows it.
            move_end();
        }
    } catch (const ScheduleError& err) {
        result.error = err.what();
        fields = before;
        return result;
    }
    // Compares all fields and the title, so a pass that writes the same texts reports no write.
    result.wrote = fields != before;
    return result;
}

// The scheduler and the memory are held by reference and must outlive this object.
EntryEditorLogic::EntryEditorLogic(TickScheduler& scheduler, EditorMemory& memory,
                                   EditorFields initial, std::ostream* diagnostics)
    : scheduler_(scheduler), memory_(memory), fields_(std::move(initial)),
      diagnostics_(diagnostics) {}

EntryEditorLogic::~EntryEditorLogic() {
    // The armed callback captures this, so it must not fire after destruction.
    if (pending_) scheduler_.cancel(*pending_);
}

void EntryEditorLogic::set_field(EditorField field, std::string text) {
    if (fields_[field] == text) return;
    fields_[field] = std::move(text);
    arm();
}

void EntryEditorLogic::touch() { arm(); }

void EntryEditorLogic::arm() {
    if (pending_) scheduler_.cancel(*pending_);
    // Cancelling first keeps at most one pending run, and each change pushes the run to 300 ms
    // after itself.
    pending_ = scheduler_.arm(scheduler_.now_ms() + kDebounceMs, [this] { run(); });
}

void EntryEditorLogic::run() {
    // Cleared before the recomputation, so recompute_pending is false while the callback runs.
    pending_.reset();
    // It writes fields_ directly without calling arm, so its own writes start no new timer.
    const RecomputeResult result = process_update_end_time(fields_, memory_);
    if (!result.ok()) {
        std::ostream& out = diagnostics_ ? *diagnostics_ : console_out();
        // endl flushes, so the line appears at once. A failed pass leaves the fields as they were
        // and calls no callback.
        out << result.diagnostic() << std::endl;
        return;
    }
    if (result.wrote && rewritten_) rewritten_(fields_);
}

}  // namespace zelkora::schedule
