#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimerEvent>

#include <map>
#include <utility>
#include <vector>

#include "timer/tick_scheduler.h"

namespace zelkora {

// TickScheduler on the Qt event loop: precise single-shot timers aimed at
// monotonic deadlines (coarse timers may fire 5 % off). Work armed for the same
// deadline shares one timer, so it runs in one pass of the event loop and the
// window repaints once for all of it.
class QtTickScheduler : public QObject, public TickScheduler {
public:
    explicit QtTickScheduler(QObject* parent = nullptr);
    ~QtTickScheduler() override;

    std::int64_t now_ms() const override;
    Handle arm(std::int64_t deadline_ms, std::function<void()> fn) override;
    void cancel(Handle handle) override;

private:
protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // One event-loop timer per deadline (no QTimer objects: a tick allocates
    // nothing and posts nothing).
    struct Slot {
        int timer_id = 0;
        std::vector<std::pair<Handle, std::function<void()>>> work;
    };

    QElapsedTimer clock_;
    Handle next_handle_ = 1;
    std::map<std::int64_t, Slot> slots_;          // by deadline
    std::map<int, std::int64_t> deadline_of_timer_;
    std::map<Handle, std::int64_t> deadline_of_;  // armed and not yet run
};

}  // namespace zelkora
