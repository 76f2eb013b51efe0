#pragma once

#include <functional>
#include <map>

#include "timer/tick_scheduler.h"

namespace zelkora::testing {

// A monotonic clock and tick scheduler moved by hand: advance() runs every armed
// tick whose deadline is reached, in deadline order, at its own time, or later
// by a set lateness, as a busy event loop would.
class FakeScheduler : public TickScheduler {
public:
    std::int64_t now_ms() const override { return now_; }
    Handle arm(std::int64_t deadline_ms, std::function<void()> fn) override;
    void cancel(Handle handle) override;

    void advance(std::int64_t ms);
    // From now on every tick runs this many ms after its deadline.
    void set_lateness(std::int64_t ms) { lateness_ = ms; }
    std::size_t pending() const { return armed_.size(); }
    // Deadline of the earliest armed tick, or -1.
    std::int64_t next_deadline() const;

private:
    struct Armed {
        std::int64_t deadline;
        std::function<void()> fn;
    };
    std::int64_t now_ = 1'000'000;
    std::int64_t lateness_ = 0;
    Handle next_ = 1;
    std::map<Handle, Armed> armed_;
};

}  // namespace zelkora::testing
