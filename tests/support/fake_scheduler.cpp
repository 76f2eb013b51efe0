/*
 * Keeps armed ticks in a map under rising handles; advance() fires the due ones earliest first and
 * moves the clock to each firing time.
 */
#include "support/fake_scheduler.h"

namespace zelkora::testing {

TickScheduler::Handle FakeScheduler::arm(std::int64_t deadline_ms, std::function<void()> fn) {
    const Handle h = next_++;
    armed_.emplace(h, Armed{deadline_ms, std::move(fn)});
    return h;
}

void FakeScheduler::cancel(Handle handle) { armed_.erase(handle); }

std::int64_t FakeScheduler::next_deadline() const {
    std::int64_t best = -1;
    for (const auto& [h, a] : armed_)
        if (best < 0 || a.deadline < best) best = a.deadline;
    return best;
}

void FakeScheduler::advance(std::int64_t ms) {
    const std::int64_t target = now_ + ms;
    for (;;) {
        auto due = armed_.end();
        // Picks the earliest deadline that runs by target; on a tie the lowest handle, the one
        // armed first, wins.
        for (auto it = armed_.begin(); it != armed_.end(); ++it)
            if (it->second.deadline + lateness_ <= target &&
                (due == armed_.end() || it->second.deadline < due->second.deadline))
                due = it;
        if (due == armed_.end()) break;
        if (due->second.deadline + lateness_ > now_) now_ = due->second.deadline + lateness_;
        // Moved out and erased before the call, so the work may cancel or arm ticks; one it arms
        // that is due by target fires in this same advance.
        auto fn = std::move(due->second.fn);
        armed_.erase(due);
        fn();
    }
    now_ = target;
}

}  // namespace zelkora::testing
