#include "schedule/entry.h"

#include <utility>

namespace zelkora::schedule {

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
