/*
 * Hands out process-wide entry identities, compares entries by content, finds an entry's position
 * by identity, and builds whole records; make_gap_entry goes through make_entry and then adds the
 * gap colour.
 */
#include "schedule/entry.h"

#include <atomic>
#include <utility>

namespace zelkora::schedule {

EntryId next_entry_id() {
    // Counting from 1 leaves 0 free to mean no entry; relaxed order is enough, as fetch_add alone
    // makes each returned value unique.
    static std::atomic<EntryId> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

bool DeadlineEntry::operator==(const DeadlineEntry& o) const {
    // The id is left out, so entries with different identities but equal texts compare equal.
    return start_time == o.start_time && end_time == o.end_time && duration == o.duration &&
           title == o.title && status == o.status && color == o.color && extras == o.extras;
}

std::optional<std::size_t> index_of(const DeadlineList& list, EntryId id) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id) return i;
    return std::nullopt;
}

DeadlineEntry make_entry(std::string start_time, std::string end_time, std::string duration,
                         std::string title, std::string status) {
    DeadlineEntry e;
    e.start_time = std::move(start_time);
    e.end_time = std::move(end_time);
    e.duration = std::move(duration);
    e.title = std::move(title);
    e.status = std::move(status);
    return e;
}

DeadlineEntry make_gap_entry(std::string start_time, std::string end_time, std::string duration) {
    DeadlineEntry e = make_entry(std::move(start_time), std::move(end_time), std::move(duration),
                                 kGapTitle, kStatusWaiting);
    e.color = kGapColor;
    return e;
}

}  // namespace zelkora::schedule
