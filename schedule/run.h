#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "schedule/entry.h"
#include "schedule/plan_time.h"
#include "schedule/time_text.h"
#include "timer/timer_engine.h"

namespace zelkora::schedule {

// What a run drives outside the list and the engine. Every member may be left
// empty (a no-op; `now` then reads midnight).
struct RunHooks {
    std::function<SecondsOfDay()> now;                    // local time of day, fraction included
    std::function<std::int64_t()> wall_ms;                // the same clock, ms since the epoch
    std::function<std::int64_t()> utc_offset_s;           // local time's offset from UTC now, seconds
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
// The run reads the schedule as a plan (plan_time.h), so it goes on past
// midnight in the plan's order, and it keeps its own reading of the clock:
// the time of day when it starts, then the steps of the local wall clock (the
// wall clock plus the local offset), so neither midnight, a plan longer than
// a day, nor a clock change makes it read an entry on the wrong day. While it
// counts, the table reads the plan by this clock too (reading()), so the
// entry the table shows running is the one counted.
//
// The run follows its current entry by identity, so deleting, inserting,
// sorting or importing entries during a run never makes it count another
// entry; current_timer_index() is where that entry stands now. Told of a
// change (entries_changed), it follows its entry's new end, or, when the
// entry is gone, goes on with the first entry behind it that has not ended.
//
// No run countdown is started below zero, nor at zero while it belongs to the
// run (that zero would be reached inside start_timer and hand over again from
// inside it): entries already over when the run reaches them are marked
// Passed and skipped, entries of no length (and entries ended before they
// began) are passed over at once, and a wait of less than a second for the
// next entry is bridged by counting that entry at once.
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

    // The working schedule was changed from outside the run (an edit, a
    // delete, a clear, an import). While the run's own countdown counts:
    //  - its entry with a new end: the countdown is aimed at that end at once
    //    (an end already past hands over at the next tick, as at its zero);
    //  - its entry gone: the run goes on at once with the first entry that
    //    stood behind it and has not ended (through a gap entry when it has
    //    not begun); after a clear, with the first such entry of whatever
    //    list comes next. With none, the countdown runs on and the run ends
    //    at its zero as after the last entry.
    // A paused or replaced countdown is left alone; its zero goes on the same way.
    void entries_changed();

    // Called on every engine tick before it counts. `chained` is false for
    // the first tick after a start or resume. When the local wall clock and
    // the monotonic clock moved apart by more than 2 s since the previous
    // tick (a clock change, a change of the local offset such as daylight
    // saving, a sleeping machine), a run countdown is set again: the time it
    // had left less the jump, or, where that agrees with it, the time to its
    // entry's end read as a time of day. Nothing left: this tick hands over as
    // at its zero. Set back from within its entry to before that entry's
    // start, the run goes back to where the clock is now, as a run reaching
    // that moment would: the entry the new time lies in, or a gap entry
    // leading into the next one.
    void on_tick(bool chained, std::int64_t monotonic_ms);
    // Where the clock stands in `plan`, laid out from the list as it is now:
    // while the run's own countdown counts (or is paused), by the run's clock;
    // else clock_in_plan of `now`.
    double reading(const std::vector<PlanSpan>& plan, SecondsOfDay now) const;
    // A countdown not started by the run (a quick countdown) replaced the
    // run's own: it keeps counting ticks, whatever the clock does.
    void countdown_replaced() { owns_countdown_ = false; }

    static constexpr std::int64_t kClockJumpMs = 2000;

private:
    void start_mode(SecondsOfDay now);
    void advance_mode();
    void postpone_mode(SecondsOfDay now);
    void scheduled_mode(SecondsOfDay now);
    void finish_schedule();
    // Starts a countdown that belongs to the run (is_schedule set), never
    // below one second.
    void start_countdown(std::int64_t seconds);
    // Entries behind `index` back to back from `end` (plan time), each by its
    // own duration; with `status_now`, Passed when it ends before then.
    void retime_behind(std::size_t index, std::int64_t end, std::optional<double> status_now);
    // Goes on with the first entry from `index` on that has not ended, read
    // behind `previous_end`; `at_zero` when the countdown has run out (what
    // is skipped is then said once, and with nothing left the run ends).
    void go_on_from(std::size_t index, std::int64_t previous_end, bool at_zero);
    // Where entries stood behind the current entry, now that it is gone.
    std::size_t place_of_lost_entry() const;
    // After the clock was set back to `now` (the run's clock): counts the
    // first entry not over by then, or a wait for it. `plan` is laid out from
    // the list, `shift` from the run's plan times (shift_of). Returns the
    // seconds the countdown is to hold at the tick in progress.
    std::int64_t go_back_to(double now, const std::vector<PlanSpan>& plan, double shift);
    // How far `plan` (laid out from the list now) lies from the run's own
    // plan times: whole days, or nothing when the current entry is not in it.
    std::optional<double> shift_of(const std::vector<PlanSpan>& plan) const;
    // Counts the current entry to its end, if that end moved.
    void follow_end(std::size_t index);
    void mark_on();
    // Notes the entry the run counts now, with its end in plan time, and
    // the start from which it counts as begun when the run went on with it
    // (however little before that start the clock stands).
    void take(const DeadlineEntry& entry, std::int64_t end, std::optional<std::int64_t> begun = std::nullopt);
    // Notes where the current entry stands among the others.
    void look();
    bool counting() const;
    // The run's own countdown counts or is paused.
    bool owns_clock() const;

    // The run's clock, in plan time: continuous across midnight and clock changes.
    double plan_now() const;
    void set_clock(double plan_time);
    std::int64_t local_ms() const;
    SecondsOfDay now() const;
    void refresh();
    void print(const std::string& line);

    DeadlineList& list_;
    TimerEngine& engine_;
    RunHooks hooks_;
    bool owns_countdown_ = false;
    std::optional<std::int64_t> last_monotonic_ms_, last_wall_ms_;
    double clock_plan_ = 0;                      // plan time ...
    std::int64_t clock_wall_ms_ = 0;             // ... at this local wall clock reading
    std::int64_t current_end_ = 0;               // the current entry's end, plan time
    std::optional<std::int64_t> current_begun_;  // where it counts as begun, plan time
    std::vector<EntryId> seen_;                  // the list's entries when the current one was last seen
};

}  // namespace zelkora::schedule
