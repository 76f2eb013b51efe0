#include <QCoreApplication>

#include <gtest/gtest.h>

#include <string>

#include "timer/qt_tick_scheduler.h"

namespace zelkora {
namespace {

// Deadlines already passed fire at the next pass of the event loop, so no test
// here waits for real time.
TEST(QtTickScheduler, WorkForOneDeadlineRunsInOnePassAndCancelledWorkDoesNot) {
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

}  // namespace
}  // namespace zelkora
