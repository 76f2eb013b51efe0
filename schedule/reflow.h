#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "schedule/entry.h"
#include "schedule/time_text.h"

namespace zelkora::schedule {

// Re-flow (adjust_subsequent_entries) of the entries behind `start_index`:
// an entry that begins before its predecessor ends is pushed back (its end
// follows from its duration), a hole between two entries gets a gap entry
// (padded duration), then the whole list is sorted, stably, by start time.
// Entries up to `start_index` change only by the sort. Times are compared as
// plan times (plan_time.h), so a plan across midnight keeps its order: a hole
// over midnight gets its gap entry, a push past midnight pushes the entries
// behind too, and the sort keeps what follows midnight behind the evening.
//
// Throws ScheduleError when a text cannot be normalised or read. The list then
// keeps the changes made before that point and is not sorted. On success the
// caller refreshes the table; after a failure it reports what() on the error
// output and does not refresh.
//
// Runs in one pass (a new list is built), so it is linear apart from the sort.
// A run's current index is not touched: that is the caller's to keep or move.
void adjust_subsequent_entries(DeadlineList& list, std::size_t start_index);

// The entry editor's values after reading and clamping: hours 0-23, minutes and
// seconds 0-59, duration minutes 1-1440, duration seconds 0-59; the title as
// typed.
struct EditorValues {
    int start_hour = 0, start_minute = 0, start_second = 0;
    int end_hour = 0, end_minute = 0, end_second = 0;
    int duration_minutes = 1, duration_seconds = 0;
    std::string title;

    bool operator==(const EditorValues&) const = default;
};

// The record a save builds: written times, padded duration, status by the
// editor variant of the status rule at `now`.
DeadlineEntry make_editor_entry(const EditorValues& values, SecondsOfDay now);

// The list side of save_deadline: replaces the entry at `index` (editing) or
// inserts a new one (adding: the first entry it overlaps is split around it:
// its before-part, the new entry, its after-part; when the new entry covers
// its beginning only the after-part is left, behind the new entry; when it
// covers it whole, it is pushed behind the new entry by the re-flow), then
// re-flows from the new entry's position. A new entry that overlaps nothing
// moves nothing: it is put behind the entries that start no later in the
// plan, and the list is only sorted. Returns the new entry's position before
// the sort. An edited entry keeps its identity, and so does the part of a
// split entry left in its place.
//
// Throws ScheduleError:
//  - adding, when the overlap search meets a text it cannot read: nothing has
//    changed;
//  - when the re-flow fails: the new entry (and a split) stay in the list, the
//    list is not sorted.
// In both cases the caller keeps the editor open and does not refresh.
// `index` out of range throws too, with nothing changed.
std::size_t save_deadline(DeadlineList& list, const EditorValues& values,
                          std::optional<std::size_t> index, SecondsOfDay now);

}  // namespace zelkora::schedule
