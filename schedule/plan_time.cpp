/*
 * Turns the date-less times of a list into plan times, and places clock readings in such a plan.
 * lay_out places each entry through place_entry relative to the previous readable end, then shifts
 * the plan by whole days if it began before midnight. place_in_plan and clock_in_plan share one
 * search; clock_in_plan also looks a day back.
 */
#include "schedule/plan_time.h"

#include <algorithm>
#include <cmath>

namespace zelkora::schedule {

namespace {

// Midnight that begins the day of a plan time.
std::int64_t day_of(std::int64_t t) { return t - time_of_day(t); }

// The strict reading is tried first, then the normalising one; a ScheduleError becomes nothing, so
// an unreadable text leaves a hole instead of failing the layout.
std::optional<std::int64_t> read_normalised(const std::string& text) {
    if (const auto v = parse_time_of_day(text)) return v;
    try {
        return read_normalised_time_of_day(text);
    } catch (const ScheduleError&) {
        return std::nullopt;
    }
}

double place(SecondsOfDay now, const std::vector<PlanSpan>& plan, bool ahead_across_midnight) {
    std::optional<std::int64_t> first, last;
    for (const PlanSpan& s : plan) {
        for (const auto& t : {s.start, s.end}) {
            if (!t) continue;
            first = first ? std::min(*first, *t) : *t;
            last = last ? std::max(*last, *t) : *t;
        }
    }
    if (!first) return now;
    // Each day of the plan is tried for now: first within first to last, then, latest day first,
    // in the 12 hours after last.
    const std::int64_t days = day_of(*last) / kDaySeconds;
    for (std::int64_t d = 0; d <= days; ++d) {
        const double t = now + static_cast<double>(d * kDaySeconds);
        if (static_cast<double>(*first) <= t && t <= static_cast<double>(*last)) return t;
    }
    for (std::int64_t d = days; d >= 0; --d) {
        const double t = now + static_cast<double>(d * kDaySeconds);
        if (static_cast<double>(*last) < t && t <= static_cast<double>(*last + kHalfDaySeconds)) return t;
    }
    // The plan's first moment is never before its first day's midnight, so
    // the day before holds the reading only ahead of it.
    if (const double t = now - static_cast<double>(kDaySeconds);
        ahead_across_midnight && static_cast<double>(*first - kHalfDaySeconds) < t)
        return t;
    return now;
}

}  // namespace

std::int64_t start_after(std::int64_t start, std::int64_t previous_end) {
    const std::int64_t t = day_of(previous_end) + start;
    // Example: previous end 82800 (23:00) and start 3600 give t = 3600, below 39600, so 90000, the
    // next day; a start of 72000 stays 72000, an overlap.
    return t < previous_end - kHalfDaySeconds ? t + kDaySeconds : t;
}

std::int64_t end_after(std::int64_t end, std::int64_t start) {
    const std::int64_t t = day_of(start) + end;
    // Example: end 3600 after a start of 82800 becomes 90000.
    return t < start ? t + kDaySeconds : t;
}

double nearest_to(double time, double near) {
    // remainder picks the nearest whole number of days: time 3600 near 86000 gives 86000 + 4000 =
    // 90000.
    return near + std::remainder(time - near, static_cast<double>(kDaySeconds));
}

bool ended_before_start(const DeadlineEntry& e) {
    const auto duration = parse_duration(e.duration);
    if (!duration || *duration >= 0) return false;
    const auto start = read_normalised(e.start_time), end = read_normalised(e.end_time);
    // The duration is cut to under a day before it is added.
    return start && end && time_of_day(*start + *duration % kDaySeconds) == *end;
}

PlanSpan place_entry(std::int64_t start, std::int64_t end, bool ended_early,
                     std::optional<std::int64_t> previous_end) {
    const std::int64_t s = previous_end ? start_after(start, *previous_end) : start;
    if (ended_early) {
        const std::int64_t e = s - span_seconds(end, start);
        return {e, e};
    }
    return {s, end_after(end, s)};
}

std::vector<PlanSpan> lay_out(const DeadlineList& list) {
    std::vector<PlanSpan> plan;
    plan.reserve(list.size());
    std::optional<std::int64_t> previous_end;
    std::int64_t earliest = 0;
    for (const DeadlineEntry& e : list) {
        PlanSpan s;
        const auto start = read_normalised(e.start_time);
        if (const auto end = read_normalised(e.end_time)) {
            if (start)
                s = place_entry(*start, *end, ended_before_start(e), previous_end);
            else
                s.end = previous_end ? start_after(*end, *previous_end) : *end;
            previous_end = s.end;
        } else if (start) {
            s.start = previous_end ? start_after(*start, *previous_end) : *start;
        }
        // Starting from 0, only times before the first day's midnight can make this negative.
        earliest = std::min({earliest, s.start.value_or(0), s.end.value_or(0)});
        plan.push_back(s);
    }
    // A first entry ended before it began, the evening before: the plan's
    // first day is the day it ended.
    if (earliest < 0) {
        // Moves the plan so that the midnight of its earliest day is 0.
        const std::int64_t shift = -day_of(earliest);
        for (PlanSpan& s : plan) {
            if (s.start) *s.start += shift;
            if (s.end) *s.end += shift;
        }
    }
    return plan;
}

double place_in_plan(SecondsOfDay time, const std::vector<PlanSpan>& plan) {
    return place(time, plan, false);
}

double clock_in_plan(SecondsOfDay now, const std::vector<PlanSpan>& plan) { return place(now, plan, true); }

}  // namespace zelkora::schedule
