/*
 * Runs armed work on the Qt event loop, grouping it by deadline: arm adds work to the slot for its
 * deadline and starts a precise single-shot timer only when that slot is new; timerEvent takes the
 * whole slot out and runs its work in arm order; cancel drops one piece and kills the timer once
 * its slot is empty. Three maps are kept in step: slots by deadline, deadline by timer id, and
 * deadline by handle for work not yet run.
 */
#include "timer/qt_tick_scheduler.h"

#include <algorithm>

namespace zelkora {

QtTickScheduler::QtTickScheduler(QObject* parent) : QObject(parent) { clock_.start(); }

QtTickScheduler::~QtTickScheduler() = default;  // QObject kills its timers

std::int64_t QtTickScheduler::now_ms() const { return clock_.elapsed(); }

TickScheduler::Handle QtTickScheduler::arm(std::int64_t deadline_ms, std::function<void()> fn) {
    // Handles count up from 1 and are never reused, so a stale handle passed to cancel finds
    // nothing in deadline_of_.
    const Handle handle = next_handle_++;
    auto [it, fresh] = slots_.try_emplace(deadline_ms);
    if (fresh) {
        // A deadline already past gives a 0 ms timer, which fires on a later pass of the event
        // loop; with now at 5000 and a deadline of 6000, a second arm for 6000 joins this slot
        // without a timer of its own.
        const auto delay = std::max<std::int64_t>(0, deadline_ms - now_ms());
        it->second.timer_id = startTimer(std::chrono::milliseconds(delay), Qt::PreciseTimer);
        deadline_of_timer_[it->second.timer_id] = deadline_ms;
    }
    it->second.work.emplace_back(handle, std::move(fn));
    deadline_of_[handle] = deadline_ms;
    return handle;
}

void QtTickScheduler::timerEvent(QTimerEvent* event) {
    const int id = event->timerId();
    // Timers started with startTimer repeat until killed, and each timer serves one deadline only.
    killTimer(id);
    auto deadline = deadline_of_timer_.find(id);
    if (deadline == deadline_of_timer_.end()) return;
    // The slot leaves the map before its work runs, so work that arms the same deadline again gets
    // a new slot and timer instead of growing the vector being walked.
    auto node = slots_.extract(deadline->second);
    deadline_of_timer_.erase(deadline);
    if (node.empty()) return;
    for (auto& [handle, fn] : node.mapped().work) {
        // Work cancelled by an earlier piece of this same pass is skipped.
        if (deadline_of_.erase(handle) == 0) continue;
        fn();
    }
}

void QtTickScheduler::cancel(Handle handle) {
    auto found = deadline_of_.find(handle);
    if (found == deadline_of_.end()) return;
    const std::int64_t deadline = found->second;
    deadline_of_.erase(found);
    auto slot = slots_.find(deadline);
    // The slot has been extracted by timerEvent; erasing the handle above is enough to make that
    // loop skip this work.
    if (slot == slots_.end()) return;  // running right now
    auto& work = slot->second.work;
    work.erase(std::remove_if(work.begin(), work.end(), [&](const auto& w) { return w.first == handle; }),
               work.end());
    if (work.empty()) {
        killTimer(slot->second.timer_id);
        deadline_of_timer_.erase(slot->second.timer_id);
        slots_.erase(slot);
    }
}

}  // namespace zelkora
