#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "timer/tick_scheduler.h"

namespace zelkora {

// Runs a piece of work once, a fixed delay after the first of a burst of
// requests. Requests made while a run is pending ride along with it: a burst
// costs one run, and no request waits longer than the delay (a stream of
// requests, such as a window being dragged, cannot put the run off).
class DeferredTask {
public:
    DeferredTask(TickScheduler& scheduler, std::int64_t delay_ms, std::function<void()> work);
    ~DeferredTask();
    DeferredTask(const DeferredTask&) = delete;
    DeferredTask& operator=(const DeferredTask&) = delete;

    void request();
    bool pending() const { return armed_.has_value(); }
    void cancel();

private:
    TickScheduler& scheduler_;
    std::int64_t delay_ms_;
    std::function<void()> work_;
    std::optional<TickScheduler::Handle> armed_;
};

}  // namespace zelkora
