#include "timer/qt_tick_scheduler.h"

#include <QTimer>

#include <algorithm>

namespace zelkora {

QtTickScheduler::QtTickScheduler(QObject* parent) : QObject(parent) { clock_.start(); }

QtTickScheduler::~QtTickScheduler() {
    for (auto& [handle, timer] : timers_) delete timer;
}

std::int64_t QtTickScheduler::now_ms() const { return clock_.elapsed(); }

TickScheduler::Handle QtTickScheduler::arm(std::int64_t deadline_ms, std::function<void()> fn) {
    const Handle handle = next_handle_++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, handle, fn = std::move(fn)] {
        auto it = timers_.find(handle);
        if (it == timers_.end()) return;
        it->second->deleteLater();
        timers_.erase(it);
        fn();
    });
    timers_.emplace(handle, timer);
    timer->start(static_cast<int>(std::max<std::int64_t>(0, deadline_ms - now_ms())));
    return handle;
}

void QtTickScheduler::cancel(Handle handle) {
    auto it = timers_.find(handle);
    if (it == timers_.end()) return;
    it->second->stop();
    it->second->deleteLater();
    timers_.erase(it);
}

}  // namespace zelkora
