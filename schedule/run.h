#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "schedule/entry.h"
#include "schedule/time_text.h"
#include "timer/timer_engine.h"

namespace zelkora::schedule {

// What a run drives outside the list and the engine. Every member may be left
// empty (a no-op; `now` then reads midnight).
struct RunHooks {
    std::function<SecondsOfDay()> now;                    // local time of day, fraction included
    std::function<void()> refresh;                        // update_treeview
    std::function<void(const std::string&)> information;  // a "信息" box with this text
    std::function<void()> show_window;                    // show the schedule window
    std::function<void()> update_buttons_state;
    std::function<void()> update_menu_item;
    std::function<void(const std::string&)> out;  // one line on standard output
    std::function<void(const std::string&)> err;  // one line on the error output
};

// Labels and enabled states of the four run buttons.
struct RunButtons {
    std::string start_label;  // "取消计时(s)" or "立即开始(s)"
    bool schedule_enabled = true;
    bool postpone_enabled = true;
    bool advance_enabled = true;
    bool operator==(const RunButtons&) const = default;
};

// A schedule run: the main countdown follows the working schedule one entry at
// a time and moves on by itself at zero (start_deadline_timer,
// update_deadline_status, cancel_timer).
//
// The run follows its current entry by identity, so deleting, inserting,
// sorting or importing entries during a run never makes it count another
// entry; current_timer_index() is where that entry stands now. A run whose
// current entry is gone ends at its zero as after the last entry.
//
// No run countdown is started below zero, nor at zero while it belongs to the
// run (that zero would be reached inside start_timer and hand over again from
// inside it): entries already over when the run reaches them are marked
// Passed and skipped, and a wait of less than a second for the next entry is
// bridged by counting that entry at once.
class ScheduleRun {
public:
    ScheduleRun(DeadlineList& list, TimerEngine& engine, RunHooks hooks);

    // The run is on (a start command now cancels it).
    bool timer_running = false;
    // The entry whose countdown the run counts (may be a gap or lead-in
    // entry). Kept after the run ends or is cancelled, as mode "advance" and
    // the buttons need it.
    std::optional<EntryId> current_entry;

    // Where the current entry stands now; nothing when there is none or it
    // is gone.
    std::optional<std::size_t> current_timer_index() const;

    // The four modes: "start" (also anything unknown), "advance", "postpone",
    // "scheduled". The caller has made sure the schedule window exists.
    void start_deadline_timer(std::string_view mode);
    // The zero of a run countdown (the engine's tick, is_schedule set).
    void update_deadline_status();
    void cancel_timer();
    RunButtons buttons_state() const;

    // Called on every engine tick before it counts. `chained` is false for
    // the first tick after a start or resume. When the wall clock and the
    // monotonic clock moved apart by more than 2 s since the previous tick
    // (a clock change, a sleeping machine), a run countdown is aimed again at
    // its entry's end, so the display matches the plan.
    void on_tick(bool chained, std::int64_t monotonic_ms, std::int64_t wall_ms);
    // A countdown not started by the run (a quick countdown) replaced the
    // run's own: it keeps counting ticks, whatever the clock does.
    void countdown_replaced() { owns_countdown_ = false; }

    static constexpr std::int64_t kClockJumpMs = 2000;

private:
    void start_mode(SecondsOfDay now);
    void advance_mode();
    void postpone_mode(SecondsOfDay now);
    void scheduled_mode();
    void finish_schedule();
    // Starts a countdown that belongs to the run (is_schedule set), never
    // below one second.
    void start_countdown(std::int64_t seconds);
    void retime_behind(std::size_t index, std::optional<SecondsOfDay> status_now);
    void mark_on();

    SecondsOfDay now() const;
    void refresh();
    void print(const std::string& line);

    DeadlineList& list_;
    TimerEngine& engine_;
    RunHooks hooks_;
    bool owns_countdown_ = false;
    std::optional<std::int64_t> last_monotonic_ms_, last_wall_ms_;
};

}  // namespace zelkora::schedule
