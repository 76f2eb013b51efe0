#include "schedule/run.h"

#include <cmath>
#include <cstdlib>

#include "schedule/reflow.h"

namespace zelkora::schedule {

namespace {

// Whole seconds of a difference of clock times, the fraction dropped.
std::int64_t whole(double seconds) { return static_cast<std::int64_t>(seconds); }

std::int64_t floor_seconds(SecondsOfDay now) { return static_cast<std::int64_t>(std::floor(now)); }

std::int64_t time_of_day(std::int64_t seconds) {
    return ((seconds % kDaySeconds) + kDaySeconds) % kDaySeconds;
}

}  // namespace

ScheduleRun::ScheduleRun(DeadlineList& list, TimerEngine& engine, RunHooks hooks)
    : list_(list), engine_(engine), hooks_(std::move(hooks)) {}

std::optional<std::size_t> ScheduleRun::current_timer_index() const {
    if (!current_entry) return std::nullopt;
    return index_of(list_, *current_entry);
}

SecondsOfDay ScheduleRun::now() const { return hooks_.now ? hooks_.now() : 0.0; }

void ScheduleRun::refresh() {
    if (hooks_.refresh) hooks_.refresh();
}

void ScheduleRun::print(const std::string& line) {
    if (hooks_.out) hooks_.out(line);
}

void ScheduleRun::mark_on() {
    timer_running = true;
    if (hooks_.update_buttons_state) hooks_.update_buttons_state();
}

void ScheduleRun::start_countdown(std::int64_t seconds) {
    // A run countdown of 0 would reach its zero inside start_timer and hand
    // over again from in there.
    seconds = std::max<std::int64_t>(seconds, engine_.is_schedule ? 1 : 0);
    owns_countdown_ = true;
    engine_.start_timer(seconds);
}

void ScheduleRun::start_deadline_timer(std::string_view mode) {
    if (list_.empty()) {
        if (hooks_.information) hooks_.information("没有设置任何截止时间, 请添加计时计划。");
        if (hooks_.show_window) hooks_.show_window();
        return;
    }
    if (timer_running) {
        cancel_timer();
        return;
    }
    const SecondsOfDay now = this->now();
    try {
        if (mode == "advance")
            advance_mode();
        else if (mode == "postpone")
            postpone_mode(now);
        else if (mode == "scheduled")
            scheduled_mode();
        else
            start_mode(now);
    } catch (const ScheduleError& e) {
        // Abandoned where the unreadable text was met; what was written stays.
        if (hooks_.err) hooks_.err(e.what());
    }
}

void ScheduleRun::start_mode(SecondsOfDay now) {
    adjust_subsequent_entries(list_, 0);
    refresh();
    for (std::size_t i = 0; i < list_.size(); ++i) {
        DeadlineEntry& e = list_[i];
        const std::int64_t end = read_time_of_day(e.end_time);
        if (static_cast<double>(end) <= now) continue;
        e.status = kStatusRunning;
        current_entry = e.id;
        engine_.is_schedule = true;
        start_countdown(whole(static_cast<double>(end) - now) + 1);
        refresh();
        mark_on();
        return;
    }
    if (hooks_.information) hooks_.information("所有截止时间均已过。");
}

void ScheduleRun::advance_mode() {
    const std::optional<std::size_t> index = current_timer_index();
    if (!index || *index + 1 >= list_.size()) {
        if (hooks_.information) hooks_.information("全部计划计时已经完成。");
        return;
    }
    const SecondsOfDay now = this->now();
    const std::int64_t now_s = floor_seconds(now);
    DeadlineEntry& c = list_[*index];
    const std::int64_t c_start = read_time_of_day(c.start_time);
    c.end_time = format_clock(now);
    c.status = kStatusFinishedEarly;
    c.duration = format_duration(now_s - c_start, DurationStyle::Unpadded);

    DeadlineEntry& n = list_[*index + 1];
    const std::int64_t length = read_duration(n.duration);
    n.start_time = format_clock(now);
    n.end_time = format_time_of_day(now_s + length);
    n.status = kStatusRunning;
    current_entry = n.id;
    // is_schedule as it is: cleared by the stopwatch, the countdown goes into
    // overtime at zero.
    start_countdown(length);
    refresh();
    retime_behind(*index + 1, now);
    mark_on();
}

void ScheduleRun::postpone_mode(SecondsOfDay now) {
    std::size_t index = 0;
    for (std::size_t i = 0; i < list_.size(); ++i) {
        const std::string& s = list_[i].status;
        if (s != kStatusCompleted && s != kStatusPassed) {
            index = i;
            break;
        }
    }
    DeadlineEntry& c = list_[index];
    const std::int64_t length = read_duration(c.duration);
    c.start_time = format_clock(now);
    c.end_time = format_time_of_day(floor_seconds(now) + length);
    c.status = kStatusRunning;
    current_entry = c.id;
    retime_behind(index, now);
    const std::int64_t countdown = length + 1;
    if (countdown < 0) return;
    engine_.is_schedule = true;
    start_countdown(countdown);
    refresh();
    mark_on();
}

void ScheduleRun::scheduled_mode() {
    const SecondsOfDay now = this->now();
    bool started = false;
    std::optional<std::size_t> found;
    std::int64_t found_end = 0;
    for (std::size_t i = 0; i < list_.size() && !found; ++i) {
        const std::int64_t start = read_time_of_day(list_[i].start_time);
        const std::int64_t end = read_time_of_day(list_[i].end_time);
        if (static_cast<double>(start) <= now && now < static_cast<double>(end)) {
            found = i;
            found_end = end;
        }
    }
    if (found) {
        DeadlineEntry& e = list_[*found];
        const std::int64_t remaining = whole(static_cast<double>(found_end) - now);
        e.status = kStatusRunning;
        e.duration = format_duration(remaining, DurationStyle::Unpadded);
        current_entry = e.id;
        engine_.is_schedule = true;
        start_countdown(remaining);
        refresh();
        print("[DEBUG] Starting scheduled timer for entry " + std::to_string(*found) +
              ", remaining time: " + std::to_string(remaining) + " seconds");
        started = true;
    } else if (now > static_cast<double>(read_time_of_day(list_.back().end_time))) {
        if (hooks_.information) hooks_.information("所有计划计时都已经执行完毕。");
        print("[DEBUG] All scheduled times passed.");
    } else if (const std::int64_t first = read_time_of_day(list_.front().start_time);
               now < static_cast<double>(first)) {
        const std::int64_t wait = whole(static_cast<double>(first) - now);
        DeadlineEntry lead_in =
            make_entry(format_clock(now), list_.front().start_time,
                       format_duration(wait, DurationStyle::Unpadded), kLeadInTitle, kStatusRunning);
        current_entry = lead_in.id;
        list_.insert(list_.begin(), std::move(lead_in));
        engine_.is_schedule = true;
        start_countdown(wait);
        refresh();
        print("[DEBUG] Inserting wait time, Starting timer with delay: " + std::to_string(wait) + " seconds");
        started = true;
    }
    // In a hole between two entries: nothing starts, nothing is said.
    try {
        adjust_subsequent_entries(list_, 1);
        refresh();
    } catch (const ScheduleError& e) {
        // The countdown already runs: the run is on all the same.
        if (hooks_.err) hooks_.err(e.what());
    }
    if (started) mark_on();
}

void ScheduleRun::retime_behind(std::size_t index, std::optional<SecondsOfDay> status_now) {
    for (std::size_t k = index + 1; k < list_.size(); ++k) {
        const std::int64_t start = read_time_of_day(list_[k - 1].end_time);
        const std::int64_t end = time_of_day(start + read_duration(list_[k].duration));
        list_[k].start_time = format_time_of_day(start);
        list_[k].end_time = format_time_of_day(end);
        if (status_now)
            list_[k].status = static_cast<double>(end) < *status_now ? kStatusPassed : kStatusWaiting;
    }
}

void ScheduleRun::finish_schedule() {
    timer_running = false;
    engine_.is_schedule = false;
    owns_countdown_ = false;
    engine_.start_timer(0);  // its immediate tick turns to overtime, silently
    if (hooks_.update_buttons_state) hooks_.update_buttons_state();
    print("[DEBUG] All entries completed, entering overtime mode.");
}

void ScheduleRun::update_deadline_status() {
    if (!current_entry) {
        timer_running = false;
        if (hooks_.update_buttons_state) hooks_.update_buttons_state();
        return;
    }
    std::optional<std::size_t> index = current_timer_index();
    if (!index) {
        // Its entry was deleted (or the list cleared) during the run.
        finish_schedule();
        return;
    }
    list_[*index].status = kStatusCompleted;
    refresh();
    index = current_timer_index();
    if (!index) {  // cannot happen: a refresh neither removes nor adds entries
        finish_schedule();
        return;
    }

    try {
        const SecondsOfDay now = this->now();
        bool reported = false;
        for (std::size_t next = *index + 1;; ++next) {
            if (next >= list_.size()) {
                finish_schedule();
                break;
            }
            DeadlineEntry& n = list_[next];
            const std::int64_t start = read_time_of_day(n.start_time);
            const std::int64_t end = read_time_of_day(n.end_time);
            if (now < static_cast<double>(start)) {
                const std::int64_t wait = whole(static_cast<double>(start) - now);
                if (wait >= 1) {
                    DeadlineEntry gap = make_gap_entry(format_clock(now), n.start_time,
                                                       format_duration(wait, DurationStyle::Unpadded));
                    current_entry = gap.id;
                    list_.insert(list_.begin() + static_cast<std::ptrdiff_t>(next), std::move(gap));
                    engine_.is_schedule = true;
                    start_countdown(wait);
                    break;
                }
                // Less than a second to wait: no gap entry, the entry is counted now.
            }
            const std::int64_t remaining = whole(static_cast<double>(end) - now);
            if (remaining < 0) {
                // Over before the run reached it: skipped, said once.
                if (!reported)
                    print(
                        "[ERROR] Calculated remaining seconds is negative, something is wrong with "
                        "the time comparison.");
                reported = true;
                n.status = kStatusPassed;
                continue;
            }
            n.status = kStatusRunning;
            current_entry = n.id;
            engine_.is_schedule = true;
            n.end_time = format_clock(now + static_cast<double>(remaining));
            retime_behind(next, std::nullopt);
            start_countdown(remaining + 1);
            break;
        }
    } catch (const ScheduleError& e) {
        // No countdown started: the display stays at 00:00.
        if (hooks_.err) hooks_.err(e.what());
        return;
    }
    refresh();
}

void ScheduleRun::cancel_timer() {
    timer_running = false;
    engine_.cancel_pending_tick();
    if (!engine_.paused) engine_.toggle_pause();
    if (hooks_.update_buttons_state) hooks_.update_buttons_state();
    if (const auto index = current_timer_index()) list_[*index].status = kStatusWaiting;
    refresh();
    if (hooks_.update_menu_item) hooks_.update_menu_item();
}

RunButtons ScheduleRun::buttons_state() const {
    if (timer_running) return RunButtons{"取消计时(s)", false, false, false};
    const auto index = current_timer_index();
    return RunButtons{"立即开始(s)", true, true, index && *index + 1 < list_.size()};
}

void ScheduleRun::on_tick(bool chained, std::int64_t monotonic_ms, std::int64_t wall_ms) {
    const auto previous_monotonic = last_monotonic_ms_;
    const auto previous_wall = last_wall_ms_;
    last_monotonic_ms_ = monotonic_ms;
    last_wall_ms_ = wall_ms;
    if (!chained || !previous_monotonic) return;
    const std::int64_t moved = (wall_ms - *previous_wall) - (monotonic_ms - *previous_monotonic);
    if (std::llabs(moved) <= kClockJumpMs) return;
    if (!engine_.is_schedule || engine_.counting_up || !owns_countdown_) return;
    const auto index = current_timer_index();
    if (!index) return;
    const auto end = parse_time_of_day(list_[*index].end_time);
    if (!end) return;
    double remaining = static_cast<double>(*end) - now();
    // An end more than half a day back is one after midnight.
    if (remaining < -static_cast<double>(kDaySeconds) / 2) remaining += static_cast<double>(kDaySeconds);
    // The tick in progress counts one second of it; its zero falls on the
    // entry's end, or up to a second after it, as a fresh start's would.
    const std::int64_t left = remaining <= 0 ? 0 : static_cast<std::int64_t>(std::ceil(remaining));
    engine_.time_remaining = left;
    print("[DEBUG] Clock moved by " + std::to_string(std::llround(static_cast<double>(moved) / 1000.0)) +
          " seconds, countdown set again: " + std::to_string(left) + " seconds to the entry's end");
}

}  // namespace zelkora::schedule
