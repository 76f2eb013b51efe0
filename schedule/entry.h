#pragma once

#include <cstddef>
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

    bool operator==(const DeadlineEntry&) const = default;
};

using DeadlineList = std::vector<DeadlineEntry>;

// A record written as a whole: the five texts, no colour, no extras.
DeadlineEntry make_entry(std::string start_time, std::string end_time, std::string duration,
                         std::string title, std::string status);

// A gap entry "等待间隙", status Waiting, colour "lightgray".
DeadlineEntry make_gap_entry(std::string start_time, std::string end_time, std::string duration);

inline bool is_gap_entry(const DeadlineEntry& e) { return e.title == kGapTitle; }

}  // namespace zelkora::schedule
