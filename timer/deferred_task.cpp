#include "timer/deferred_task.h"

#include <utility>

namespace zelkora {

DeferredTask::DeferredTask(TickScheduler& scheduler, std::int64_t delay_ms, std::function<void()> work)
    : scheduler_(scheduler), delay_ms_(delay_ms), work_(std::move(work)) {}

DeferredTask::~DeferredTask() { cancel(); }

void DeferredTask::request() {
    if (armed_) return;
    armed_ = scheduler_.arm(scheduler_.now_ms() + delay_ms_, [this] {
        armed_.reset();  // a request made by the work itself arms a new run
        work_();
    });
}

void DeferredTask::cancel() {
    if (!armed_) return;
    scheduler_.cancel(*armed_);
    armed_.reset();
}

}  // namespace zelkora
