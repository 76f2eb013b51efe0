#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <map>

#include "timer/tick_scheduler.h"

namespace zelkora {

// TickScheduler on the Qt event loop: precise single-shot timers aimed at
// monotonic deadlines (coarse timers may fire 5 % off).
class QtTickScheduler : public QObject, public TickScheduler {
public:
    explicit QtTickScheduler(QObject* parent = nullptr);
    ~QtTickScheduler() override;

    std::int64_t now_ms() const override;
    Handle arm(std::int64_t deadline_ms, std::function<void()> fn) override;
    void cancel(Handle handle) override;

private:
    QElapsedTimer clock_;
    Handle next_handle_ = 1;
    std::map<Handle, QTimer*> timers_;
};

}  // namespace zelkora
