#include "schedule/plan_time.h"

#include <algorithm>
#include <cmath>

namespace zelkora::schedule {

namespace {

// Midnight that begins the day of a plan time.
std::int64_t day_of(std::int64_t t) { return t - time_of_day(t); }

std::optional<std::int64_t> read_normalised(const std::string& text) {
    if (const auto v = parse_time_of_day(text)) return v;
    try {
        return read_normalised_time_of_day(text);
    } catch (const ScheduleError&) {
        return std::nullopt;
    }
}

}  // namespace

std::int64_t start_after(std::int64_t start, std::int64_t previous_end) {
    const std::int64_t t = day_of(previous_end) + start;
    return t < previous_end - kHalfDaySeconds ? t + kDaySeconds : t;
}

std::int64_t end_after(std::int64_t end, std::int64_t start) {
    const std::int64_t t = day_of(start) + end;
    return t < start ? t + kDaySeconds : t;
}

double nearest_to(double time, double near) {
    return near + std::remainder(time - near, static_cast<double>(kDaySeconds));
}

std::vector<PlanSpan> lay_out(const DeadlineList& list) {
    std::vector<PlanSpan> plan;
    plan.reserve(list.size());
    std::optional<std::int64_t> previous_end;
    for (const DeadlineEntry& e : list) {
        PlanSpan s;
        if (const auto start = read_normalised(e.start_time))
            s.start = previous_end ? start_after(*start, *previous_end) : *start;
        if (const auto end = read_normalised(e.end_time)) {
            if (s.start)
                s.end = end_after(*end, *s.start);
            else
                s.end = previous_end ? start_after(*end, *previous_end) : *end;
            previous_end = s.end;
        }
        plan.push_back(s);
    }
    return plan;
}

double place_in_plan(SecondsOfDay now, const std::vector<PlanSpan>& plan) {
    std::optional<std::int64_t> first, last;
    for (const PlanSpan& s : plan) {
        for (const auto& t : {s.start, s.end}) {
            if (!t) continue;
            first = first ? std::min(*first, *t) : *t;
            last = last ? std::max(*last, *t) : *t;
        }
    }
    if (!first) return now;
    const std::int64_t days = day_of(*last) / kDaySeconds;
    for (std::int64_t d = 0; d <= days; ++d) {
        const double t = now + static_cast<double>(d * kDaySeconds);
        if (static_cast<double>(*first) <= t && t <= static_cast<double>(*last)) return t;
    }
    for (std::int64_t d = days; d >= 0; --d) {
        const double t = now + static_cast<double>(d * kDaySeconds);
        if (static_cast<double>(*last) < t && t <= static_cast<double>(*last + kHalfDaySeconds)) return t;
    }
    return now;
}

}  // namespace zelkora::schedule
