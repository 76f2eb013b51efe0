#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zelkora::schedule {

// Status texts. Entries read from a file may hold any text; the table refresh
// replaces it by one of the first three.
inline constexpr const char* kStatusWaiting = "等待计时";
inline constexpr const char* kStatusRunning = "正在计时";
inline constexpr const char* kStatusPassed = "时间已过";
inline constexpr const char* kStatusCompleted = "完成计时";
inline constexpr const char* kStatusFinishedEarly = "提前完成";
inline constexpr const char* kStatusCurrentSlot = "当前时段";

// Titles of the entries the program inserts by itself.
inline constexpr const char* kGapTitle = "等待间隙";
inline constexpr const char* kLeadInTitle = "等待开始";
inline constexpr const char* kGapColor = "lightgray";

// Every failure of a schedule operation (a text that cannot be read or
// normalised, ...). what() is the description the caller prints or shows.
class ScheduleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Who an entry is, for as long as the program runs: a run and an open editor
// follow their entry through deletions, insertions and sorts by it. Never
// written to a file; 0 is no entry.
using EntryId = std::uint64_t;
// A fresh identity, never handed out before in this process.
EntryId next_entry_id();

// One schedule entry. All fields are UTF-8 texts; nothing keeps the three time
// fields consistent with each other.
struct DeadlineEntry {
    std::string start_time;  // time-of-day text
    std::string end_time;    // time-of-day text
    std::string duration;    // duration text
    std::string title;
    std::string status;
    // Only gap entries get one when created; entries read from the schedule
    // file keep theirs whatever their title.
    std::optional<std::string> color;
    // Keys of a file entry other than the six above, in file order (a JSON
    // object, or null when there were none). Written back after the known keys.
    nlohmann::ordered_json extras;
    // Every record gets its own; a copy keeps it (it is the same entry).
    EntryId id = next_entry_id();

    // Same content; the identity is not compared.
    bool operator==(const DeadlineEntry& other) const;
};

using DeadlineList = std::vector<DeadlineEntry>;

// Where the entry with this identity stands now, or nothing when it is gone.
std::optional<std::size_t> index_of(const DeadlineList& list, EntryId id);

// A record written as a whole: the five texts, no colour, no extras.
DeadlineEntry make_entry(std::string start_time, std::string end_time, std::string duration,
                         std::string title, std::string status);

// A gap entry "等待间隙", status Waiting, colour "lightgray".
DeadlineEntry make_gap_entry(std::string start_time, std::string end_time, std::string duration);

inline bool is_gap_entry(const DeadlineEntry& e) { return e.title == kGapTitle; }

}  // namespace zelkora::schedule
