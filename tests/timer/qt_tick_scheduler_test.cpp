#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "timer/qt_tick_scheduler.h"

namespace zelkora {
namespace {

// Deadlines already passed fire at the next pass of the event loop, so only the
// one test of a deadline ahead waits, and only as long as that deadline.
TEST(QtTickScheduler, WorkForOneDeadlineRunsInOnePassCancelledWorkDoesNot) {
    QtTickScheduler scheduler;
    std::string ran;
    const std::int64_t past = scheduler.now_ms() - 10;
    scheduler.arm(past, [&] { ran += "a"; });
    const auto b = scheduler.arm(past, [&] { ran += "b"; });
    scheduler.arm(past, [&] { ran += "c"; });
    scheduler.cancel(b);
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, "ac");
    scheduler.cancel(b);  // already gone: nothing happens
}

TEST(QtTickScheduler, WorkCanCancelItsNeighbourAndArmMore) {
    QtTickScheduler scheduler;
    std::string ran;
    const std::int64_t past = scheduler.now_ms() - 10;
    TickScheduler::Handle second = 0;
    scheduler.arm(past, [&] {
        ran += "a";
        scheduler.cancel(second);
        scheduler.arm(past, [&] { ran += "n"; });
    });
    second = scheduler.arm(past, [&] { ran += "b"; });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, "an");
}

// A deadline ahead runs by itself when the event loop reaches it, never
// before; work cancelled before then does not run.
TEST(QtTickScheduler, AFutureDeadlineRunsAtItsTimeAndNotBefore) {
    QtTickScheduler scheduler;
    const std::int64_t deadline = scheduler.now_ms() + 40;
    std::int64_t ran_at = -1;
    bool cancelled_ran = false;
    bool last_ran = false;
    scheduler.arm(deadline, [&] { ran_at = scheduler.now_ms(); });
    const auto cancelled = scheduler.arm(deadline + 5, [&] { cancelled_ran = true; });
    scheduler.arm(deadline + 10, [&] { last_ran = true; });
    scheduler.cancel(cancelled);
    ASSERT_TRUE(QTest::qWaitFor([&] { return last_ran; }, 5000));
    EXPECT_GE(ran_at, deadline);
    EXPECT_FALSE(cancelled_ran);
}

}  // namespace
}  // namespace zelkora
