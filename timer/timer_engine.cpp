/*
 * Moves time_remaining one second per tick, down to zero and then up in overtime, reporting each
 * change to the listener. Start and resume set a new anchor and run one tick at once; every tick
 * that finds the engine unpaused arms the next at anchor plus its count of seconds, so the chain
 * ends only when a tick finds paused, or when a schedule run reaches zero. Stopping and
 * cancel_pending_tick cancel the handle kept in timer_id.
 */
#include "timer/timer_engine.h"

#include <algorithm>

namespace zelkora {

TimerEngine::TimerEngine(TickScheduler& scheduler, TimerListener& listener)
    : scheduler_(scheduler), listener_(listener) {}

TimerEngine::~TimerEngine() {
    if (timer_id) scheduler_.cancel(*timer_id);
}

void TimerEngine::init(std::int64_t start, std::int64_t alert) {
    running = false;
    paused = false;
    time_remaining = std::max<std::int64_t>(start, 0);
    initial_time = time_remaining;
    counting_up = false;
    alert_time = alert;
    pre_alert_triggered = false;
}

void TimerEngine::restart_anchor() {
    anchor_ms_ = scheduler_.now_ms();
    ticks_since_anchor_ = 0;
}

void TimerEngine::arm_next_tick() {
    // Counted, not measured: with the anchor at 10000 the ticks are aimed at 11000, 12000 and on,
    // however late each one ran.
    ++ticks_since_anchor_;
    timer_id = scheduler_.arm(anchor_ms_ + ticks_since_anchor_ * kTickMs, [this] { update_timer(); });
}

void TimerEngine::update_timer() {
    // Nothing is armed, so timer_id still names the handle that just fired; cancelling it later is
    // ignored by the scheduler.
    if (paused) return;  // the chain of ticks ends here
    // ticks_since_anchor_ is 0 only on the immediate call from start_timer or toggle_pause.
    listener_.tick_started(ticks_since_anchor_ > 0);

    if (counting_up) {
        ++time_remaining;
    } else if (time_remaining > 0) {
        --time_remaining;
        // The pre-alert marks the crossing of the alert time: a countdown that
        // starts at or below it has no warning to give.
        if (time_remaining <= alert_time && !pre_alert_triggered && initial_time > alert_time) {
            listener_.play_alert_sound();
            pre_alert_triggered = true;
        }
    } else {
        // A start from 3 shows 2 at once, 1 a second later, 0 after two, and overtime 1 after
        // three; a start from 0 goes to overtime silently on its immediate tick.
        if (initial_time != 0) listener_.play_time_up_sound();
        counting_up = true;
        time_remaining = 1;
        if (is_schedule) {
            listener_.update_deadline_status();
            // The chain ends here with no tick armed.
            return;  // the run starts the next countdown itself
        }
    }

    listener_.update_time_label();
    arm_next_tick();
}

void TimerEngine::start_timer(std::optional<std::int64_t> preset_time) {
    // Cancels any armed tick before the state is reset, so no old chain keeps running.
    stop_timer();
    if (preset_time) {
        time_remaining = std::max<std::int64_t>(*preset_time, 0);
        initial_time = time_remaining;
    }
    paused = false;
    running = true;
    counting_up = false;
    pre_alert_triggered = false;
    listener_.hide_error_label();
    listener_.update_time_label();
    restart_anchor();
    // The immediate tick: a start from 60 shows 60 and then 59 at once.
    update_timer();
    listener_.set_pause_glyph(false);
    listener_.update_menu_item();
}

void TimerEngine::stop_timer() {
    if (timer_id) scheduler_.cancel(*timer_id);
    timer_id.reset();
    running = false;
    paused = true;
    listener_.set_pause_glyph(true);
}

void TimerEngine::toggle_pause() {
    if (paused) {
        paused = false;
        listener_.set_pause_glyph(false);
        // A pause leaves its tick armed; resuming before it fires would otherwise let it run
        // alongside the new chain.
        if (timer_id) scheduler_.cancel(*timer_id);
        timer_id.reset();
        restart_anchor();
        update_timer();
    } else {
        paused = true;
        listener_.set_pause_glyph(true);
        // The pending tick is left to fire: it finds `paused` and arms nothing.
    }
    listener_.update_menu_item();
}

void TimerEngine::cancel_pending_tick() {
    if (timer_id) scheduler_.cancel(*timer_id);
    timer_id.reset();
}

std::optional<std::int64_t> TimerEngine::next_tick_after(std::int64_t now_ms) const {
    if (!running || paused || !timer_id) return std::nullopt;
    if (now_ms < anchor_ms_) return anchor_ms_;
    // With the anchor at 10000, now 12500 and now 12000 both give 13000.
    return anchor_ms_ + ((now_ms - anchor_ms_) / kTickMs + 1) * kTickMs;
}

void TimerEngine::quick_timer(std::int64_t preset_time) { start_timer(preset_time); }

void TimerEngine::counting_down_timer() {
    counting_up = false;
    is_schedule = false;
    start_timer(0);
}

void TimerEngine::reset_timer() {
    // The tick chain is left as it is; a running timer goes on from the initial value.
    time_remaining = initial_time;
    counting_up = false;
    listener_.update_time_label();
}

void TimerEngine::start_timer_on_startup(const std::string& default_mode, std::int64_t default_time,
                                         std::int64_t last_time_remaining) {
    // An unrecognised mode keeps the current time_remaining.
    if (running) return;
    stop_timer();
    if (default_mode == kModeCountdown) {
        time_remaining = 0;
        initial_time = 0;
    } else if (default_mode == kModeResumeLast) {
        time_remaining = std::max<std::int64_t>(last_time_remaining, 0);
    } else if (default_mode == kModeDefaultCountdown) {
        time_remaining = std::max<std::int64_t>(default_time, 0);
    }
    is_schedule = false;
    start_timer();
}

}  // namespace zelkora
