#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "schedule/entry.h"
#include "schedule/time_text.h"

namespace zelkora::schedule {

// Schedule texts are times of day without a date. A plan reads them one entry
// after another, each relative to the entry before it:
//  - an entry whose end is earlier than its start ends the next day, unless
//    it was ended before it began (see ended_before_start);
//  - an entry that starts more than 12 hours before the previous entry's end
//    starts the next day; any other start is on the day of that end (later
//    that day leaves a hole, up to 12 hours earlier is an overlap). A start
//    exactly 12 hours before that end is an overlap.
// A list within one day reads exactly as its times of day; night shifts and
// evening plans run on past midnight in their own order.
//
// Plan time: seconds from the midnight that begins the day of the plan's
// first moment, running on past 86400 into the days after.
inline constexpr std::int64_t kHalfDaySeconds = kDaySeconds / 2;

// The start of an entry (`start` a time of day) behind an entry that ends at
// `previous_end` (plan time).
std::int64_t start_after(std::int64_t start, std::int64_t previous_end);
// The end of an entry (`end` a time of day) that starts at `start` (plan time).
std::int64_t end_after(std::int64_t end, std::int64_t start);
// The plan time of the time of day `time` nearest to `near`, at most half a day
// either way.
double nearest_to(double time, double near);

// A duration as far as it moves an end: only the time of day counts, and no
// length can overflow.
inline std::int64_t plan_length(const DeadlineEntry& e) { return read_duration(e.duration) % kDaySeconds; }

// An entry ended early before it had begun: its duration is negative and its
// end is its start plus that duration (what ending it early writes). It
// ended then, on that day; it takes no time in the plan.
bool ended_before_start(const DeadlineEntry& e);

struct PlanSpan {
    std::optional<std::int64_t> start, end;  // nothing where the text cannot be read
};

// The plan times of one entry whose start and end read `start` and `end`
// (times of day), behind an entry that ends at `previous_end` (nothing for
// the first one). An entry ended before it began is the moment it ended:
// start and end are both its end.
PlanSpan place_entry(std::int64_t start, std::int64_t end, bool ended_early,
                     std::optional<std::int64_t> previous_end);

// The plan times of every entry, in list order, its texts read normalised. An
// entry whose text cannot be read gets nothing for it; the next entry is read
// relative to the last end that could be.
std::vector<PlanSpan> lay_out(const DeadlineList& list);

// Where the time of day `time` stands in a laid-out plan, for placing an
// entry among the others. Within one day this is `time` itself. A plan that
// crosses midnight holds it on the day on which it lies within the plan; else
// on the day on which the plan ended at most 12 hours before; else on the
// plan's first day.
double place_in_plan(SecondsOfDay time, const std::vector<PlanSpan>& plan);

// Where the clock reading `now` stands in a laid-out plan, when no run
// follows the clock: as place_in_plan, except that a plan over for more than
// 12 hours whose first moment lies less than 12 hours ahead, across midnight,
// is ahead (the reading lies on the day before the plan's first day).
double clock_in_plan(SecondsOfDay now, const std::vector<PlanSpan>& plan);

}  // namespace zelkora::schedule
