#include "schedule/reflow.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "schedule/plan_time.h"

namespace zelkora::schedule {

namespace {

// Stable sort by start in the plan (plan_time.h): within one day by the time
// of day, and an entry behind midnight stays behind the evening before it.
// All keys are read first, so a text that cannot be read leaves the list in
// its order.
void sort_by_start(DeadlineList& list) {
    for (const DeadlineEntry& e : list) read_normalised_time_of_day(e.start_time);
    const std::vector<PlanSpan> plan = lay_out(list);
    std::vector<std::int64_t> keys(list.size());
    bool sorted = true;
    for (std::size_t i = 0; i < list.size(); ++i) {
        keys[i] = *plan[i].start;
        if (i > 0 && keys[i] < keys[i - 1]) sorted = false;
    }
    if (sorted) return;
    std::vector<std::size_t> order(list.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    // Applied in place, cycle by cycle: no second list of entries.
    std::vector<bool> placed(list.size(), false);
    for (std::size_t k = 0; k < list.size(); ++k) {
        if (placed[k] || order[k] == k) continue;
        DeadlineEntry held = std::move(list[k]);
        std::size_t at = k;
        while (order[at] != k) {
            list[at] = std::move(list[order[at]]);
            placed[at] = true;
            at = order[at];
        }
        list[at] = std::move(held);
        placed[at] = true;
    }
}

}  // namespace

void adjust_subsequent_entries(DeadlineList& list, std::size_t start_index) {
    if (start_index + 1 < list.size()) {
        // Each entry keeps the day it has behind its own predecessor, whatever
        // is pushed in front of it: a push past midnight pushes the evening
        // entries behind it too instead of opening a hole of a day.
        const std::vector<PlanSpan> plan = lay_out(list);
        // The walk compares each entry with the one now in front of it (which
        // may be a gap entry just inserted), so the new list is built as we go
        // instead of inserting into the old one.
        DeadlineList out;
        // Every entry behind start_index brings at most one gap entry along.
        out.reserve(list.size() * 2 - start_index - 1);
        std::size_t i = 0;
        for (; i <= start_index; ++i) out.push_back(std::move(list[i]));
        try {
            std::int64_t p_end = 0;  // plan time of the end of out.back()
            for (; i < list.size(); ++i) {
                DeadlineEntry& q = list[i];
                read_normalised_time_of_day(out.back().end_time);
                read_normalised_time_of_day(q.start_time);
                read_normalised_time_of_day(q.end_time);  // must be readable too
                // Readable texts have plan times.
                if (i == start_index + 1) p_end = *plan[start_index].end;
                const std::int64_t q_start = *plan[i].start;
                // An entry ended before it began is the record of when it
                // ended: never moved, and nothing behind it moves back to it.
                if (p_end > q_start && !ended_before_start(q)) {
                    const std::int64_t length = plan_length(q);
                    q.start_time = format_time_of_day(p_end);
                    q.end_time = format_time_of_day(p_end + length);
                    p_end += length;
                } else {
                    if (p_end < q_start)
                        out.push_back(
                            make_gap_entry(format_time_of_day(p_end), format_time_of_day(q_start),
                                           format_duration(q_start - p_end, DurationStyle::Padded)));
                    p_end = std::max(p_end, *plan[i].end);
                }
                out.push_back(std::move(q));
            }
        } catch (...) {
            // Abandoned here: what was done so far stays, the rest as it was.
            for (; i < list.size(); ++i) out.push_back(std::move(list[i]));
            list = std::move(out);
            throw;
        }
        list = std::move(out);
    }
    sort_by_start(list);
}

DeadlineEntry make_editor_entry(const EditorValues& v, SecondsOfDay now) {
    const std::int64_t start = v.start_hour * 3600 + v.start_minute * 60 + v.start_second;
    const std::int64_t end = v.end_hour * 3600 + v.end_minute * 60 + v.end_second;
    return make_entry(format_time_of_day(start), format_time_of_day(end),
                      format_duration(std::int64_t{v.duration_minutes} * 60 + v.duration_seconds,
                                      DurationStyle::Padded),
                      v.title, editor_status_at(start, end, now));
}

std::size_t save_deadline(DeadlineList& list, const EditorValues& values,
                          std::optional<std::size_t> index, SecondsOfDay now) {
    DeadlineEntry entry = make_editor_entry(values, now);
    if (index) {
        if (*index >= list.size())
            throw ScheduleError("no entry at position " + std::to_string(*index));
        entry.id = list[*index].id;  // still the same entry, edited
        list[*index] = std::move(entry);
        adjust_subsequent_entries(list, *index);
        return *index;
    }

    const std::int64_t new_start = read_time_of_day(entry.start_time);
    const std::int64_t new_end = read_time_of_day(entry.end_time);
    std::optional<std::size_t> insert_at;
    for (std::size_t j = 0; j < list.size(); ++j) {
        const std::int64_t e_start = read_time_of_day(list[j].start_time);
        const std::int64_t e_end = read_time_of_day(list[j].end_time);
        if (!(new_start < e_end && new_end > e_start)) continue;

        // The first entry it overlaps is cut around it. The part left where
        // the entry stood keeps its identity (a run or an editor following it
        // follows that part); an after-part behind a before-part is new.
        const std::int64_t before = new_start - e_start;
        const std::int64_t after = e_end - new_end;
        const DeadlineEntry old = list[j];
        const auto after_part = [&] {
            return make_entry(entry.end_time, old.end_time,
                              format_duration(after, DurationStyle::Padded), old.title, old.status);
        };
        if (before > 0) {
            list[j] = make_entry(old.start_time, entry.start_time,
                                 format_duration(before, DurationStyle::Padded), old.title,
                                 old.status);
            list[j].id = old.id;
            if (after > 0)
                list.insert(list.begin() + static_cast<std::ptrdiff_t>(j + 1), after_part());
            insert_at = j + 1;
        } else {
            // The new entry covers the beginning: only the after-part is left
            // of it (keeping it whole as well would count its tail twice).
            // Covered whole, it stays as it is and the re-flow pushes it
            // behind the new one.
            if (after > 0) {
                list[j] = after_part();
                list[j].id = old.id;
            }
            insert_at = j;
        }
        break;
    }
    if (insert_at) {
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(*insert_at), std::move(entry));
        adjust_subsequent_entries(list, *insert_at);
        return *insert_at;
    }
    // Overlapping nothing, it moves nothing: it goes where the plan has room
    // for it (behind the entries that start no later), and the list is only
    // sorted. Appended behind an evening, a morning entry would read as the
    // next morning's.
    const std::vector<PlanSpan> plan = lay_out(list);
    const double start = place_in_plan(static_cast<double>(new_start), plan);
    std::size_t at = list.size();
    while (at > 0 && !(plan[at - 1].start && static_cast<double>(*plan[at - 1].start) <= start)) --at;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
    sort_by_start(list);
    return at;
}

}  // namespace zelkora::schedule
