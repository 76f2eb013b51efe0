#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "timer/tick_scheduler.h"

namespace zelkora {

// What the engine drives outside itself: the display, the sounds, the pause
// button, the warning glyph, the first menu entry and the schedule run.
class TimerListener {
public:
    virtual ~TimerListener() = default;
    virtual void update_time_label() {}
    virtual void play_alert_sound() {}
    virtual void play_time_up_sound() {}
    virtual void update_deadline_status() {}
    virtual void set_pause_glyph(bool /*paused*/) {}
    virtual void hide_error_label() {}
    virtual void update_menu_item() {}
    // A tick that is about to count. `chained` is false for the immediate
    // tick of a start or resume, true for one armed by the tick before it.
    virtual void tick_started(bool /*chained*/) {}
};

// Start-up modes as stored in the configuration file.
inline constexpr const char* kModeCountdown = "countdown";
inline constexpr const char* kModeDefaultCountdown = "default_countdown";
inline constexpr const char* kModeResumeLast = "resume_last";

inline constexpr const char* kGlyphPause = "\u23F8\uFE0F";   // shown while running
inline constexpr const char* kGlyphResume = "\u25B6\uFE0F";  // shown while paused or stopped

// The countdown / stopwatch / overtime engine. One value, time_remaining, moved
// by one second per tick. Ticks are counted, but each one is aimed at
// anchor + k * 1000 ms on a monotonic clock (anchor = last start or resume), so
// a long countdown keeps pace with the wall clock instead of drifting by the
// tick's own run time.
class TimerEngine {
public:
    static constexpr std::int64_t kTickMs = 1000;

    TimerEngine(TickScheduler& scheduler, TimerListener& listener);
    ~TimerEngine();
    TimerEngine(const TimerEngine&) = delete;
    TimerEngine& operator=(const TimerEngine&) = delete;

    // State. Read freely; change through the operations below (tests and the
    // settings window set alert_time directly).
    std::int64_t time_remaining = 0;
    std::int64_t initial_time = 0;
    std::int64_t alert_time = 0;
    bool counting_up = false;
    bool paused = false;
    bool running = false;
    bool pre_alert_triggered = false;
    bool is_schedule = false;
    std::optional<TickScheduler::Handle> timer_id;

    // Constructor-time values: time_remaining = initial_time = start (never
    // below 0), alert_time as given, everything else cleared.
    void init(std::int64_t start, std::int64_t alert);

    void update_timer();
    void start_timer(std::optional<std::int64_t> preset_time = std::nullopt);
    void stop_timer();
    void toggle_pause();
    void quick_timer(std::int64_t preset_time);
    void counting_down_timer();
    void reset_timer();
    void start_timer_on_startup(const std::string& default_mode, std::int64_t default_time,
                                std::int64_t last_time_remaining);
    // Pauses with no tick pending (schedule-run cancel).
    void cancel_pending_tick();

    // The next point on the monotonic clock, strictly after `now_ms`, at which
    // a running engine ticks (ticks fall on anchor + k * 1000 ms); nothing when
    // it is paused or stopped. Lets other once-a-second work share its wake-up.
    std::optional<std::int64_t> next_tick_after(std::int64_t now_ms) const;

private:
    void arm_next_tick();
    void restart_anchor();

    TickScheduler& scheduler_;
    TimerListener& listener_;
    std::int64_t anchor_ms_ = 0;
    std::int64_t ticks_since_anchor_ = 0;
};

}  // namespace zelkora
