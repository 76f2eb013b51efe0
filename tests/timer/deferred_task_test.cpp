/*
 * Checks DeferredTask with a 1000 ms delay on a FakeScheduler: a request arms one run a second
 * later, requests made while it is pending join that run, and cancel drops it.
 */
#include "timer/deferred_task.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/fake_scheduler.h"

namespace zelkora {
namespace {

using testing::FakeScheduler;

// Requests at the given times (ms after the start); the runs' times.
std::vector<std::int64_t> runs_for(const std::vector<std::int64_t>& requests, std::int64_t until) {
    // Replays the requests at their offsets from the start, in rising order, then runs on to
    // until; returns each run's offset.
    FakeScheduler clock;
    const std::int64_t start = clock.now_ms();
    std::vector<std::int64_t> runs;
    DeferredTask task(clock, 1000, [&] { runs.push_back(clock.now_ms() - start); });
    for (const std::int64_t at : requests) {
        clock.advance(at - (clock.now_ms() - start));
        task.request();
    }
    clock.advance(until - (clock.now_ms() - start));
    return runs;
}

TEST(DeferredTask, ABurstRunsOnceAndNoRequestWaitsLongerThanTheDelay) {
    struct Case {
        const char* what;
        std::vector<std::int64_t> requests;
        std::vector<std::int64_t> runs;
    };
    // In the steady stream the run at 1000 covers 0 to 800, the request at 1200 arms 2200 and is
    // joined by 1600 and 2000, and 2400 arms 3400.
    const Case cases[] = {
        {"nothing asked, nothing run", {}, {}},
        {"one request", {0}, {1000}},
        {"a burst", {0, 10, 500, 999}, {1000}},
        // A drag that never stops still gets its runs, one a second.
        {"a steady stream", {0, 400, 800, 1200, 1600, 2000, 2400}, {1000, 2200, 3400}},
        {"two bursts apart", {0, 5000}, {1000, 6000}},
    };
    for (const Case& c : cases) EXPECT_EQ(runs_for(c.requests, 10000), c.runs) << c.what;
}

TEST(DeferredTask, CancelledRunDoesNotHappenAndTheWorkMayAskAgain) {
    FakeScheduler clock;
    int runs = 0;
    // The work needs the task it belongs to, which exists only after the lambda is built.
    DeferredTask* self = nullptr;
    DeferredTask task(clock, 1000, [&] {
        if (++runs == 1) self->request();
    });
    self = &task;
    task.request();
    task.cancel();
    EXPECT_FALSE(task.pending());
    clock.advance(5000);
    EXPECT_EQ(runs, 0);
    task.request();
    clock.advance(1000);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(task.pending());  // asked again from inside its run
    clock.advance(1000);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(clock.pending(), 0u);
}

}  // namespace
}  // namespace zelkora
