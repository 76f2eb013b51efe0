// Counts a real countdown on the Qt event loop and prints how late the ticks
// fire against their monotonic deadlines.
//   tick_accuracy [seconds=600] [--busy]
// --busy keeps a thread spinning beside the event loop.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

#include "timer/qt_tick_scheduler.h"
#include "timer/timer_engine.h"

namespace {

using zelkora::TickScheduler;

// Passes every tick through to the real scheduler and notes its lateness.
class MeasuringScheduler : public TickScheduler {
public:
    explicit MeasuringScheduler(zelkora::QtTickScheduler& real) : real_(real) {}
    std::int64_t now_ms() const override { return real_.now_ms(); }
    Handle arm(std::int64_t deadline, std::function<void()> fn) override {
        return real_.arm(deadline, [this, deadline, fn = std::move(fn)] {
            last_late_us = elapsed_us() - deadline * 1000;
            worst_late_us = std::max(worst_late_us, last_late_us);
            ++ticks;
            fn();
        });
    }
    void cancel(Handle h) override { real_.cancel(h); }

    // Microseconds on the same clock as now_ms().
    std::int64_t elapsed_us() const { return real_.now_ms() * 1000; }

    std::int64_t last_late_us = 0;
    std::int64_t worst_late_us = 0;
    long ticks = 0;

private:
    zelkora::QtTickScheduler& real_;
};

struct Listener : zelkora::TimerListener {
    std::function<void()> on_zero;
    void play_time_up_sound() override { on_zero(); }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    long seconds = 600;
    bool busy = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--busy") == 0) busy = true;
        else seconds = std::max(1L, std::atol(argv[i]));
    }

    std::atomic<bool> stop{false};
    std::thread spinner;
    if (busy) spinner = std::thread([&] { while (!stop.load(std::memory_order_relaxed)) {} });

    zelkora::QtTickScheduler real;
    MeasuringScheduler measuring(real);
    Listener listener;
    zelkora::TimerEngine engine(measuring, listener);
    engine.init(seconds, 0);

    QElapsedTimer wall;
    listener.on_zero = [&] {
        const double wall_s = wall.nsecsElapsed() / 1e9;
        std::printf("countdown: %ld s%s\n", seconds, busy ? " (busy thread beside)" : "");
        std::printf("ticks: %ld\n", measuring.ticks);
        std::printf("zero tick lateness against its deadline: %.1f ms\n", measuring.last_late_us / 1000.0);
        std::printf("zero tick after: %.3f s (ideal %ld s)\n", wall_s, seconds);
        std::printf("worst single tick lateness: %.1f ms\n", measuring.worst_late_us / 1000.0);
        QCoreApplication::quit();
    };
    wall.start();
    engine.quick_timer(seconds);
    const int rc = QCoreApplication::exec();
    stop = true;
    if (spinner.joinable()) spinner.join();
    return rc;
}
