#include "schedule/run.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "schedule/plan_time.h"
#include "schedule/reflow.h"

namespace zelkora::schedule {

namespace {

constexpr const char* kNegativeLine =
    "[ERROR] Calculated remaining seconds is negative, something is wrong with the time comparison.";

// Whole seconds of a difference of clock times, the fraction dropped.
std::int64_t whole(double seconds) { return static_cast<std::int64_t>(seconds); }

std::int64_t floor_seconds(double t) { return static_cast<std::int64_t>(std::floor(t)); }

}  // namespace

ScheduleRun::ScheduleRun(DeadlineList& list, TimerEngine& engine, RunHooks hooks)
    : list_(list), engine_(engine), hooks_(std::move(hooks)) {}

std::optional<std::size_t> ScheduleRun::current_timer_index() const {
    if (!current_entry) return std::nullopt;
    return index_of(list_, *current_entry);
}

SecondsOfDay ScheduleRun::now() const { return hooks_.now ? hooks_.now() : 0.0; }

std::int64_t ScheduleRun::local_ms() const {
    if (!hooks_.wall_ms) return std::llround(now() * 1000.0);
    // The plan is in local times: a change of the offset moves it as a clock change would.
    return hooks_.wall_ms() + (hooks_.utc_offset_s ? hooks_.utc_offset_s() * 1000 : 0);
}

double ScheduleRun::plan_now() const {
    return clock_plan_ + static_cast<double>(local_ms() - clock_wall_ms_) / 1000.0;
}

void ScheduleRun::set_clock(double plan_time) {
    clock_plan_ = plan_time;
    clock_wall_ms_ = local_ms();
}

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

void ScheduleRun::take(const DeadlineEntry& entry, std::int64_t end, std::optional<std::int64_t> begun) {
    current_entry = entry.id;
    current_end_ = end;
    current_begun_ = begun;
}

void ScheduleRun::look() {
    if (!current_timer_index()) return;  // keep where the lost entry stood
    seen_.clear();
    seen_.reserve(list_.size());
    for (const DeadlineEntry& e : list_) seen_.push_back(e.id);
}

bool ScheduleRun::counting() const { return owns_clock() && !engine_.paused; }

bool ScheduleRun::owns_clock() const {
    return engine_.is_schedule && owns_countdown_ && !engine_.counting_up;
}

std::optional<double> ScheduleRun::shift_of(const std::vector<PlanSpan>& plan) const {
    const auto index = current_timer_index();
    if (!index || *index >= plan.size() || !plan[*index].end) return std::nullopt;
    const double days =
        std::round((static_cast<double>(*plan[*index].end) - static_cast<double>(current_end_)) /
                   static_cast<double>(kDaySeconds));
    return days * static_cast<double>(kDaySeconds);
}

double ScheduleRun::reading(const std::vector<PlanSpan>& plan, SecondsOfDay now) const {
    if (owns_clock())
        if (const auto shift = shift_of(plan)) {
            const double t = plan_now() + *shift;
            // The entry the run went on with counts as begun, however little
            // before its start the clock stands: a millisecond (the clock's
            // step) into it, when the entry before it is over.
            return current_begun_ ? std::max(t, static_cast<double>(*current_begun_) + *shift + 0.001) : t;
        }
    return clock_in_plan(now, plan);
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
            scheduled_mode(now);
        else
            start_mode(now);
    } catch (const ScheduleError& e) {
        // Abandoned where the unreadable text was met; what was written stays.
        if (hooks_.err) hooks_.err(e.what());
    }
    look();
}

void ScheduleRun::start_mode(SecondsOfDay now_of_day) {
    adjust_subsequent_entries(list_, 0);
    refresh();
    const std::vector<PlanSpan> plan = lay_out(list_);
    const double now = clock_in_plan(now_of_day, plan);
    for (std::size_t i = 0; i < list_.size(); ++i) {
        DeadlineEntry& e = list_[i];
        read_time_of_day(e.end_time);  // must read as written
        const std::int64_t end = *plan[i].end;
        if (static_cast<double>(end) <= now) continue;
        e.status = kStatusRunning;
        set_clock(now);
        take(e, end);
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
    const double now = plan_now();
    const std::int64_t now_s = floor_seconds(now);
    DeadlineEntry& c = list_[*index];
    // Its span as the run has been counting it: negative when it had not begun.
    const std::int64_t c_end_of_day = read_time_of_day(c.end_time);
    const std::int64_t c_end = std::llround(nearest_to(static_cast<double>(c_end_of_day), current_end_));
    const std::int64_t c_start =
        c_end - span_seconds(read_time_of_day(c.start_time), c_end_of_day);
    c.end_time = format_clock(now);
    c.status = kStatusFinishedEarly;
    c.duration = format_duration(now_s - c_start, DurationStyle::Unpadded);

    DeadlineEntry& n = list_[*index + 1];
    const std::int64_t length = read_duration(n.duration);
    n.start_time = format_clock(now);
    n.end_time = format_time_of_day(now_s + length);
    n.status = kStatusRunning;
    take(n, now_s + plan_length(n));
    // is_schedule as it is: cleared by the stopwatch, the countdown goes into
    // overtime at zero.
    start_countdown(length);
    refresh();
    retime_behind(*index + 1, current_end_, now);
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
    set_clock(now);
    take(c, floor_seconds(now) + plan_length(c));
    retime_behind(index, current_end_, now);
    const std::int64_t countdown = length + 1;
    if (countdown < 0) return;
    engine_.is_schedule = true;
    start_countdown(countdown);
    refresh();
    mark_on();
}

void ScheduleRun::scheduled_mode(SecondsOfDay now_of_day) {
    const std::vector<PlanSpan> plan = lay_out(list_);
    const double now = clock_in_plan(now_of_day, plan);
    bool started = false;
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < list_.size() && !found; ++i) {
        read_time_of_day(list_[i].start_time);  // both must read as written
        read_time_of_day(list_[i].end_time);
        if (static_cast<double>(*plan[i].start) <= now && now < static_cast<double>(*plan[i].end)) found = i;
    }
    if (found) {
        DeadlineEntry& e = list_[*found];
        const std::int64_t remaining = whole(static_cast<double>(*plan[*found].end) - now);
        e.status = kStatusRunning;
        e.duration = format_duration(remaining, DurationStyle::Unpadded);
        set_clock(now);
        take(e, *plan[*found].end);
        engine_.is_schedule = true;
        start_countdown(remaining);
        refresh();
        print("[DEBUG] Starting scheduled timer for entry " + std::to_string(*found) +
              ", remaining time: " + std::to_string(remaining) + " seconds");
        started = true;
    } else if (now > static_cast<double>(*plan.back().end)) {  // every text was read above
        if (hooks_.information) hooks_.information("所有计划计时都已经执行完毕。");
        print("[DEBUG] All scheduled times passed.");
    } else if (now < static_cast<double>(*plan.front().start)) {
        const std::int64_t first = *plan.front().start;
        const std::int64_t wait = whole(static_cast<double>(first) - now);
        // Its duration is its span as written: from the second now began.
        DeadlineEntry lead_in =
            make_entry(format_clock(now), list_.front().start_time,
                       format_duration(first - floor_seconds(now), DurationStyle::Unpadded), kLeadInTitle,
                       kStatusRunning);
        set_clock(now);
        take(lead_in, first);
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
        // The re-flow may have pushed the entry just started.
        if (const auto index = current_timer_index(); started && index) follow_end(*index);
        refresh();
    } catch (const ScheduleError& e) {
        // The countdown already runs: the run is on all the same.
        if (hooks_.err) hooks_.err(e.what());
    }
    if (started) mark_on();
}

void ScheduleRun::retime_behind(std::size_t index, std::int64_t end, std::optional<double> status_now) {
    for (std::size_t k = index + 1; k < list_.size(); ++k) {
        const std::int64_t start = end;
        end = start + plan_length(list_[k]);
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
    try {
        if (const std::optional<std::size_t> index = current_timer_index()) {
            list_[*index].status = kStatusCompleted;
            refresh();  // neither removes nor adds entries
            go_on_from(*index + 1, current_end_, true);
        } else {
            // Its entry was deleted (or the list cleared or replaced) during the run.
            go_on_from(place_of_lost_entry(), current_end_, true);
        }
    } catch (const ScheduleError& e) {
        // No countdown started: the display stays at 00:00.
        if (hooks_.err) hooks_.err(e.what());
        return;
    }
    refresh();
    look();
}

void ScheduleRun::go_on_from(std::size_t index, std::int64_t previous_end, bool at_zero) {
    const double now = plan_now();
    bool reported = false;
    for (std::size_t next = index;; ++next) {
        if (next >= list_.size()) {
            // Not at zero: the countdown runs on; a list filled again in the
            // meantime still has its say.
            if (at_zero) finish_schedule();
            return;
        }
        DeadlineEntry& n = list_[next];
        const PlanSpan span = place_entry(read_time_of_day(n.start_time), read_time_of_day(n.end_time),
                                          ended_before_start(n), previous_end);
        const std::int64_t start = *span.start, end = *span.end;
        if (now < static_cast<double>(start)) {
            const std::int64_t wait = whole(static_cast<double>(start) - now);
            if (wait >= 1) {
                // Its duration is its span as written: from the second now began.
                DeadlineEntry gap =
                    make_gap_entry(format_clock(now), n.start_time,
                                   format_duration(start - floor_seconds(now), DurationStyle::Unpadded));
                take(gap, start);
                list_.insert(list_.begin() + static_cast<std::ptrdiff_t>(next), std::move(gap));
                engine_.is_schedule = true;
                start_countdown(wait);
                return;
            }
            // Less than a second to wait: no gap entry, the entry is counted now.
        }
        if (end == start) {
            // No length (or ended before it began): nothing to count, and
            // counting its extra second would make the next entry late.
            n.status = kStatusPassed;
            previous_end = end;
            continue;
        }
        const std::int64_t remaining = whole(static_cast<double>(end) - now);
        if (remaining < 0) {
            // Over before the run reached it: skipped, said once.
            if (at_zero && !reported) print(kNegativeLine);
            reported = true;
            n.status = kStatusPassed;
            previous_end = end;
            continue;
        }
        // Counted to its end as it stands: the entries behind follow from
        // there, and the second that now's fraction would drop stays in it.
        n.status = kStatusRunning;
        take(n, end, start);
        engine_.is_schedule = true;
        retime_behind(next, end, std::nullopt);
        start_countdown(remaining + 1);
        return;
    }
}

std::size_t ScheduleRun::place_of_lost_entry() const {
    const auto lost = std::find(seen_.begin(), seen_.end(), current_entry.value_or(0));
    if (lost != seen_.end()) {
        // Where the first entry that stood behind it still stands...
        for (auto it = lost + 1; it != seen_.end(); ++it)
            if (const auto i = index_of(list_, *it)) return *i;
        // ... else behind the last one that stood before it ...
        for (auto it = lost; it != seen_.begin();)
            if (const auto i = index_of(list_, *--it)) return *i + 1;
    }
    // ... else the list was replaced: from the top.
    return 0;
}

void ScheduleRun::follow_end(std::size_t index) {
    const std::int64_t end_of_day = read_normalised_time_of_day(list_[index].end_time);
    const std::int64_t end = std::llround(nearest_to(static_cast<double>(end_of_day), current_end_));
    if (end == current_end_) return;
    current_end_ = end;
    const double left = static_cast<double>(end) - plan_now();
    if (left < 0)
        engine_.time_remaining = 0;  // the next tick hands over, as at its zero
    else
        start_countdown(whole(left) + 1);
}

void ScheduleRun::entries_changed() {
    if (!current_entry) return;
    if (counting()) {
        try {
            if (const auto index = current_timer_index()) {
                follow_end(*index);
            } else {
                go_on_from(place_of_lost_entry(), current_end_, false);
                refresh();
            }
        } catch (const ScheduleError& e) {
            if (hooks_.err) hooks_.err(e.what());
        }
    }
    look();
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

std::int64_t ScheduleRun::go_back_to(double now, const std::vector<PlanSpan>& plan, double shift) {
    const std::int64_t days = std::llround(shift);
    for (std::size_t k = 0; k < list_.size(); ++k) {
        if (!plan[k].start || !plan[k].end) continue;
        const std::int64_t start = *plan[k].start - days, end = *plan[k].end - days;
        if (static_cast<double>(end) <= now) continue;  // over by then
        DeadlineEntry& e = list_[k];
        if (now < static_cast<double>(start)) {
            if (is_gap_entry(e) || e.title == kLeadInTitle) {
                // A wait ahead waits from now, rather than behind another wait.
                e.start_time = format_clock(now);
                e.duration = format_duration(end - floor_seconds(now), DurationStyle::Unpadded);
                e.status = kStatusRunning;
                take(e, end);
                return std::max<std::int64_t>(whole(static_cast<double>(end) - now), 1);
            }
            if (const std::int64_t wait = whole(static_cast<double>(start) - now); wait >= 1) {
                // Its duration is its span as written: from the second now began.
                DeadlineEntry gap =
                    make_gap_entry(format_clock(now), e.start_time,
                                   format_duration(start - floor_seconds(now), DurationStyle::Unpadded));
                take(gap, start);
                list_.insert(list_.begin() + static_cast<std::ptrdiff_t>(k), std::move(gap));
                return wait;
            }
        }
        e.status = kStatusRunning;
        take(e, end, start);
        return whole(static_cast<double>(end) - now) + 1;
    }
    return 0;
}

void ScheduleRun::on_tick(bool chained, std::int64_t monotonic_ms) {
    const std::int64_t wall_ms = local_ms();
    const auto previous_monotonic = last_monotonic_ms_;
    const auto previous_wall = last_wall_ms_;
    last_monotonic_ms_ = monotonic_ms;
    last_wall_ms_ = wall_ms;
    if (!chained || !previous_monotonic) return;
    const std::int64_t moved = (wall_ms - *previous_wall) - (monotonic_ms - *previous_monotonic);
    if (std::llabs(moved) <= kClockJumpMs) return;
    if (!owns_clock()) return;
    // Set back from within the entry it counts to before that entry began:
    // the entries from there on lie ahead again.
    if (const auto index = current_timer_index(); moved < 0 && index) {
        const std::vector<PlanSpan> plan = lay_out(list_);
        if (const auto shift = shift_of(plan); shift && plan[*index].start) {
            const double start = static_cast<double>(*plan[*index].start) - *shift;
            const double now = plan_now();
            if (now < start && start <= now - static_cast<double>(moved) / 1000.0) {
                const std::int64_t set = go_back_to(now, plan, *shift);
                engine_.time_remaining = set;
                engine_.initial_time = set;
                engine_.pre_alert_triggered = false;
                refresh();
                look();
                print("[DEBUG] Clock moved by " +
                      std::to_string(std::llround(static_cast<double>(moved) / 1000.0)) +
                      " seconds, countdown set again: " + std::to_string(set) +
                      " seconds to the entry's end");
                return;
            }
        }
    }
    // What the countdown had to go (its zero as this tick starts), less the jump.
    double left = static_cast<double>(engine_.time_remaining) - static_cast<double>(moved) / 1000.0;
    // The entry's end read as a time of day is exact where it tells the same;
    // across midnight or over a night's sleep it would name another day.
    if (const auto index = current_timer_index())
        if (const auto end = parse_time_of_day(list_[*index].end_time)) {
            const double by_clock = std::remainder(static_cast<double>(*end) - now(), double(kDaySeconds));
            if (std::abs(by_clock - left) <= static_cast<double>(kClockJumpMs) / 1000.0) left = by_clock;
        }
    // The tick in progress counts one second of it; its zero falls on the
    // entry's end, or up to a second after it, as a fresh start's would. With
    // nothing left this tick is its zero.
    const std::int64_t set = left <= 0 ? 0 : static_cast<std::int64_t>(std::ceil(left));
    engine_.time_remaining = set;
    print("[DEBUG] Clock moved by " + std::to_string(std::llround(static_cast<double>(moved) / 1000.0)) +
          " seconds, countdown set again: " + std::to_string(set) + " seconds to the entry's end");
}

}  // namespace zelkora::schedule
