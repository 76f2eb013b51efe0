/*
 * Checks ScheduleRun driving a real TimerEngine over a FakeScheduler, with the fixture acting as
 * the engine's TimerListener and supplying RunHooks that record messages, log lines, redraws and
 * button updates. Tests set the local time with set_time and move the monotonic clock with
 * seconds(). Clock jumps, sleeps and daylight-saving changes are modelled by adding to jumped or
 * dst. The listener forwards each status update to the run and appends the entry it went on with
 * to counted. Assertions then compare the list as describe renders it, the engine's initial_time,
 * the countdowns shown and the log lines, across the start modes, hand-over at zero, plans across
 * midnight, edits during a run and changes of the wall clock.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "schedule/reflow.h"
#include "schedule/run.h"
#include "schedule/schedule_table_model.h"
#include "schedule_test_util.h"
#include "support/fake_scheduler.h"

namespace zelkora::schedule {
namespace {

using test::at;
using test::describe;
using test::entry;

// Tests expect this line exactly once each time a run reaches the end of its plan.
constexpr const char* kAllDone = "[DEBUG] All entries completed, entering overtime mode.";
// Written once when the run skips entries that were already over by the time it reached them; most
// tests expect zero of these.
constexpr const char* kNegative =
    "[ERROR] Calculated remaining seconds is negative, something is wrong with the time comparison.";

// Titles joined by single spaces, "" for an empty list; used to check that the run never reorders
// the list.
std::string titles(const DeadlineList& list) {
    std::string out;
    for (const auto& e : list) out += (out.empty() ? "" : " ") + e.title;
    return out;
}

// Each entry as "title:status", so a single string shows every status at once.
std::string statuses(const DeadlineList& list) {
    std::string out;
    for (const auto& e : list) out += (out.empty() ? "" : " ") + e.title + ":" + e.status;
    return out;
}

// A night's plan: B crosses midnight, C follows it, D comes after a 5 s hole.
DeadlineList night() {
    // A runs 10 s, B 15 s across midnight, C 10 s, and D 10 s after a 5 s hole from 00:00:18 to
    // 00:00:23.
    return {entry("A", "23:59:43", "23:59:53"), entry("B", "23:59:53", "00:00:08"),
            entry("C", "00:00:08", "00:00:18"), entry("D", "00:00:23", "00:00:33")};
}

// What the entry editor hands over for an entry with this span (its duration
// is the span).
EditorValues edited(const std::string& start, const std::string& end, const std::string& title) {
    const std::int64_t s = read_time_of_day(start), e = read_time_of_day(end);
    // Wraps an end before the start into the next day; C++ % keeps the dividend's sign, hence the
    // double modulo: 23:59:50 to 00:00:10 gives (-86380 % 86400 + 86400) % 86400 = 20.
    const std::int64_t length = ((e - s) % kDaySeconds + kDaySeconds) % kDaySeconds;
    // Field order is start h, m, s, end h, m, s, duration min, sec, title; 09:00:00 to 09:00:40
    // gives {9, 0, 0, 9, 0, 40, 0, 40, title}.
    return EditorValues{int(s / 3600), int(s / 60 % 60), int(s % 60),      int(e / 3600), int(e / 60 % 60),
                        int(e % 60),   int(length / 60), int(length % 60), title};
}

// A run on a real engine, both clocks moved by hand: the wall clock follows the
// monotonic one (plus whatever jumps a test makes), so ticks and "now" agree.
class RunTest : public ::testing::Test, public TimerListener {
protected:
    zelkora::testing::FakeScheduler clock;
    // Built from clock and this, so clock must be declared above it; members are initialised in
    // declaration order.
    TimerEngine engine{clock, *this};
    DeadlineList list;
    double wall_start = 0;  // seconds of day when the monotonic clock was at mono_start
    // Reads clock, which is declared and built earlier; set_time resets it.
    std::int64_t mono_start = clock.now_ms();
    double jumped = 0;  // clock changes made by the test
    double dst = 0;     // changes of the local time's offset from UTC (daylight saving)
    std::vector<std::string> out, infos, errors;
    std::vector<std::int64_t> shown;  // time_remaining at every redraw
    std::vector<std::string> counted;  // the entry counted after each zero
    int refreshes = 0, button_updates = 0, windows_shown = 0, menu_updates = 0, time_ups = 0;
    // update_deadline_status raises depth on entry, so max_depth 1 means the run never re-entered
    // it from inside itself, and 0 means it was never called.
    int depth = 0, max_depth = 0;  // nesting of update_deadline_status
    // Declared last so list, engine and every field the hook lambdas read already exist; the
    // lambdas capture only this and read the fields when they are called.
    ScheduleRun run{list, engine, hooks()};

    RunHooks hooks() {
        RunHooks h;
        h.now = [this] { return now(); };
        h.wall_ms = [this] { return wall_ms(); };
        // Whole seconds of the daylight-saving shift; the wall clock itself ignores it.
        h.utc_offset_s = [this] { return static_cast<std::int64_t>(std::llround(dst)); };
        h.refresh = [this] {
            ++refreshes;
            // The refresh redoes the table as the app does, so statuses follow the clock and the
            // run's reading.
            table();
        };
        h.information = [this](const std::string& t) { infos.push_back(t); };
        h.show_window = [this] { ++windows_shown; };
        h.update_buttons_state = [this] { ++button_updates; };
        h.update_menu_item = [this] { ++menu_updates; };
        h.out = [this](const std::string& l) { out.push_back(l); };
        h.err = [this](const std::string& l) { errors.push_back(l); };
        return h;
    }

    // Local time of day: the wall clock plus the offset.
    double now() const {
        const double t =
            wall_start + static_cast<double>(clock.now_ms() - mono_start) / 1000.0 + jumped + dst;
        // The inner fmod can be negative; adding a day and folding again maps, say, -10 to 86390.
        return std::fmod(std::fmod(t, 86400.0) + 86400.0, 86400.0);
    }
    // The wall clock itself, which a change of the offset does not move.
    std::int64_t wall_ms() const {
        // Not folded into one day, so crossing midnight or a jump shows as a plain difference in
        // milliseconds.
        return static_cast<std::int64_t>(std::llround(
            (wall_start + static_cast<double>(clock.now_ms() - mono_start) / 1000.0 + jumped) * 1000));
    }
    void set_time(const std::string& text) {
        // Subtracts earlier jumps and offsets so now() reads exactly text at this moment, then
        // restarts the monotonic reference; with dst 3600, "03:00:00" leaves wall_start at 7200.
        wall_start = at(text) - jumped - dst;
        mono_start = clock.now_ms();
    }
    // Rounded to whole milliseconds before the fake clock is advanced; both now() and wall_ms()
    // follow it.
    void seconds(double s) { clock.advance(static_cast<std::int64_t>(std::llround(s * 1000))); }

    void update_time_label() override { shown.push_back(engine.time_remaining); }
    void play_time_up_sound() override { ++time_ups; }
    void update_deadline_status() override {
        max_depth = std::max(max_depth, ++depth);
        run.update_deadline_status();
        --depth;
        // What the run went on with, and whether the table showed it Running.
        if (const auto i = run.current_timer_index(); i && engine.is_schedule) {
            const DeadlineEntry& e = list[*i];
            // A plain title means the entry showed Running; anything else appends its status in
            // parentheses, so comparing with plain titles also checks the status.
            counted.push_back(e.status == kStatusRunning ? e.title : e.title + "(" + e.status + ")");
        }
    }
    // Hands the run the chained flag and the monotonic time of each tick; the run compares it
    // against wall_ms to notice jumps.
    void tick_started(bool chained) override { run.on_tick(chained, clock.now_ms()); }
    // The table refresh as the app makes it: the run places the clock in the plan.
    void table() {
        refresh_entries(list, now(), [this](const std::vector<PlanSpan>& plan, SecondsOfDay at) {
            // The run decides where in the plan the clock reads, so the refresh and the run agree
            // on the current entry.
            return run.reading(plan, at);
        });
    }

    std::int64_t showing() const { return engine.time_remaining; }
    // Dereferences the optional, so it is only called while the run has a current entry; list.at
    // throws on a stale index.
    const DeadlineEntry& current() const { return list.at(*run.current_timer_index()); }
    int count(const std::string& line) const {
        return static_cast<int>(std::count(out.begin(), out.end(), line));
    }
};

// ---- the four modes, worked cases

TEST_F(RunTest, StartAtAFractionCountsToTheEndPlusOneSecond) {
    list = {entry("A", "09:00:00", "09:10:00")};
    set_time("09:05:00.4");
    run.start_deadline_timer("start");
    // 09:05:00.4 leaves 299.6 s to 09:10:00: 299 whole seconds plus one gives 300, and the first
    // redraw already shows 299.
    EXPECT_EQ(engine.initial_time, 300);
    EXPECT_EQ(shown.back(), 299);  // 04:59 at once
    EXPECT_TRUE(engine.is_schedule);
    EXPECT_TRUE(run.timer_running);
    EXPECT_EQ(run.current_timer_index(), 0u);
    EXPECT_EQ(list[0].status, kStatusRunning);
    EXPECT_EQ(list[0].duration, "10'00\"");  // times and duration untouched
    EXPECT_EQ(run.buttons_state(), (RunButtons{"取消计时(s)", false, false, false}));
    // Its zero falls on the second after the entry's end.
    seconds(299.5);
    EXPECT_EQ(out, std::vector<std::string>{});
    seconds(0.5);
    EXPECT_EQ(count(kAllDone), 1);
}

TEST_F(RunTest, ScheduledAtTheSameMomentHasNoExtraSecondWritesTheRemainder) {
    list = {entry("A", "09:00:00", "09:10:00")};
    set_time("09:05:00.4");
    run.start_deadline_timer("scheduled");
    // The same 299 whole seconds with no extra one; the remainder is written as the entry's
    // duration.
    EXPECT_EQ(engine.initial_time, 299);
    EXPECT_EQ(shown.back(), 298);  // 04:58
    EXPECT_EQ(list[0].duration, "4'59\"");
    EXPECT_EQ(list[0].status, kStatusRunning);
    EXPECT_EQ(out, std::vector<std::string>{
                       "[DEBUG] Starting scheduled timer for entry 0, remaining time: 299 seconds"});
    EXPECT_TRUE(run.timer_running);
}

TEST_F(RunTest, StartWithEverythingOverReflowsThenSaysSo) {
    list = {entry("A", "08:00:00", "09:00:00"), entry("B", "10:00:00", "11:00:00")};
    set_time("12:00:00");
    run.start_deadline_timer("start");
    EXPECT_EQ(infos, std::vector<std::string>{"所有截止时间均已过。"});
    // A, the gap entry, B: the hole between 09:00 and 10:00 is filled before the plan is found to
    // be over.
    EXPECT_EQ(list.size(), 3u);  // the re-flow filled the hole first
    EXPECT_EQ(list[1].title, kGapTitle);
    EXPECT_FALSE(run.timer_running);
    EXPECT_EQ(button_updates, 0);
    EXPECT_FALSE(engine.running);
}

TEST_F(RunTest, StartBeforeTheFirstEntryCountsToItsEnd) {
    list = {entry("A", "09:00:00", "10:00:00")};
    set_time("08:00:00");
    run.start_deadline_timer("start");
    // From 08:00 to A's end at 10:00 is 7200 s, plus one; the count runs to the end, not to the
    // start.
    EXPECT_EQ(engine.initial_time, 7201);
    EXPECT_EQ(list[0].status, kStatusWaiting);  // the refresh shows it Waiting until 09:00
}

TEST_F(RunTest, StartInAHoleCountsTheGapEntryThenTheNextEntry) {
    list = {entry("A", "08:00:00", "09:00:00"), entry("B", "10:00:00", "11:00:00")};
    set_time("09:30:00");
    run.start_deadline_timer("start");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(current().title, kGapTitle);
    EXPECT_EQ(current().start_time + "-" + current().end_time, "09:00:00-10:00:00");
    // From 09:30:00 to 10:00:00 is 1800 s, plus one.
    EXPECT_EQ(engine.initial_time, 1801);
    seconds(1801);  // 10:00:01
    EXPECT_EQ(current().title, "B");
    EXPECT_EQ(current().status, kStatusRunning);
    EXPECT_EQ(engine.initial_time, 3600);  // 3599 whole seconds to 11:00:00, plus one
    EXPECT_EQ(list.size(), 3u);            // B had begun: no gap entry
    // The only sound is the one at the gap entry's zero.
    EXPECT_EQ(time_ups, 1);
}

TEST_F(RunTest, PostponeWithEverythingOverRestartsTheFirstEntry) {
    list = {entry("A", "08:00:00", "08:30:00", "", kStatusCompleted),
            entry("B", "08:30:00", "09:00:00", "", kStatusPassed)};
    set_time("12:00:00");
    run.start_deadline_timer("postpone");
    // With every entry over, postpone moves the whole plan to start now and keeps each duration.
    EXPECT_EQ(describe(list), "A 12:00:00-12:30:00 30'00\" | B 12:30:00-13:00:00 30'00\"");
    EXPECT_EQ(run.current_timer_index(), 0u);
    // A's 30 minutes, 1800 s, plus one.
    EXPECT_EQ(engine.initial_time, 1801);
}

TEST_F(RunTest, PostponeFourEntriesAtNoon) {
    list = {entry("A", "08:00:00", "08:05:00", "", kStatusPassed), entry("B", "08:05:00", "08:10:00"),
            entry("C", "08:10:00", "08:15:00"), entry("D", "08:15:00", "08:20:00")};
    set_time("12:00:00");
    run.start_deadline_timer("postpone");
    // The passed A stays where it was; B and everything after it are moved to start at noon, one
    // after another.
    EXPECT_EQ(describe(list),
              "A 08:00:00-08:05:00 05'00\" | B 12:00:00-12:05:00 05'00\" | C 12:05:00-12:10:00 05'00\" | "
              "D 12:10:00-12:15:00 05'00\"");
    // B's five minutes, 300 s, plus one.
    EXPECT_EQ(engine.initial_time, 301);
    EXPECT_EQ(run.current_timer_index(), 1u);
    EXPECT_TRUE(run.timer_running);
}

TEST_F(RunTest, PostponeOfANegativeDurationStartsNothing) {
    // A negative written duration: postpone moves the start but counts nothing.
    list = {entry("A", "08:00:00", "08:05:00", "-1'30\"")};
    set_time("12:00:00");
    run.start_deadline_timer("postpone");
    EXPECT_FALSE(run.timer_running);
    EXPECT_FALSE(engine.running);
    EXPECT_EQ(list[0].start_time, "12:00:00");  // what was written stays
    EXPECT_EQ(refreshes, 0);
}

TEST_F(RunTest, ScheduledBeforeTheFirstEntryInsertsTheLeadIn) {
    list = {entry("A", "09:00:00", "10:00:00"), entry("B", "10:00:00", "11:00:00")};
    set_time("08:59:30.5");
    run.start_deadline_timer("scheduled");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].title, kLeadInTitle);
    EXPECT_EQ(list[0].start_time + "-" + list[0].end_time + " " + list[0].duration,
              "08:59:30-09:00:00 0'30\"");  // its span, from the second now began
    // The lead-in has no colour, whereas a gap entry of the run carries kGapColor.
    EXPECT_FALSE(list[0].color);
    EXPECT_EQ(run.current_timer_index(), 0u);
    // 29.5 s to 09:00:00, floored to 29; scheduled adds no second.
    EXPECT_EQ(engine.initial_time, 29);
    EXPECT_EQ(out,
              std::vector<std::string>{"[DEBUG] Inserting wait time, Starting timer with delay: 29 seconds"});
}

TEST_F(RunTest, ScheduledInAHoleStartsNothingAndSaysNothing) {
    list = {entry("A", "09:00:00", "10:00:00"), entry("B", "11:00:00", "12:00:00")};
    set_time("10:30:00");
    run.start_deadline_timer("scheduled");
    EXPECT_FALSE(engine.running);
    // A hole between entries gives scheduled nothing to join, and no message is shown.
    EXPECT_TRUE(infos.empty());
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(button_updates, 0);
}

TEST_F(RunTest, ScheduledAfterTheLastEntrySaysSo) {
    list = {entry("A", "09:00:00", "10:00:00")};
    set_time("10:00:00.5");
    run.start_deadline_timer("scheduled");
    // Any time at or after the last end counts as all done for scheduled.
    EXPECT_EQ(infos, std::vector<std::string>{"所有计划计时都已经执行完毕。"});
    EXPECT_EQ(out, std::vector<std::string>{"[DEBUG] All scheduled times passed."});
    EXPECT_FALSE(run.timer_running);
}

TEST_F(RunTest, MessagesWhenThereIsNothingToRun) {
    // An empty list shows a message and the main window.
    run.start_deadline_timer("start");
    EXPECT_EQ(infos, std::vector<std::string>{"没有设置任何截止时间, 请添加计时计划。"});
    EXPECT_EQ(windows_shown, 1);
    list = {entry("A", "09:00:00", "10:00:00")};
    // advance with nothing running starts nothing and reports the plan done.
    run.start_deadline_timer("advance");
    EXPECT_EQ(infos.back(), "全部计划计时已经完成。");
    EXPECT_FALSE(run.timer_running);
}

// ---- hand-over at zero

TEST_F(RunTest, AHoleAfterTheCountedEntryGetsAGapEntryThenTheNextEntry) {
    // "scheduled" re-flows only from position 1: the hole behind the first entry stays.
    list = {entry("A", "09:00:00", "09:10:00"), entry("B", "09:20:00", "09:30:00")};
    set_time("09:05:00");
    run.start_deadline_timer("scheduled");
    // 09:05 to 09:10 is exactly 300 s; scheduled adds no second.
    EXPECT_EQ(engine.initial_time, 300);
    seconds(300);  // 09:10:00
    ASSERT_EQ(list.size(), 3u);
    const DeadlineEntry& gap = list[1];
    EXPECT_EQ(gap.title, kGapTitle);
    // The run writes its gap entry's duration as 10'0", unlike the 10'00" form that entry()
    // produces.
    EXPECT_EQ(gap.start_time + "-" + gap.end_time + " " + gap.duration, "09:10:00-09:20:00 10'0\"");
    EXPECT_EQ(gap.color, std::optional<std::string>(kGapColor));
    EXPECT_EQ(run.current_timer_index(), 1u);
    // A gap entry counts exactly to the next start, 600 s, without the extra second.
    EXPECT_EQ(engine.initial_time, 600);
    EXPECT_TRUE(run.timer_running);
    seconds(600);  // 09:20:00: B has begun
    EXPECT_EQ(current().title, "B");
    // B from 09:20:00 to 09:30:00: 600 s plus one.
    EXPECT_EQ(engine.initial_time, 601);
    EXPECT_EQ(list.size(), 3u);
    seconds(601);
    EXPECT_EQ(count(kAllDone), 1);
}

TEST_F(RunTest, AHoleOfASecondOrTwoIsWaitedForInAGapEntry) {
    // "scheduled" has no extra second: A's zero falls on its end, 1 or 2 s before B begins.
    for (int hole : {1, 2}) {
        SCOPED_TRACE(hole);
        counted.clear();
        // B begins one or two seconds after A ends, opening a hole of that size.
        const std::string b_start = format_time_of_day(at("09:00:10") + hole);
        list = {entry("A", "09:00:00", "09:00:10"), entry("B", b_start, "09:00:30")};
        set_time("09:00:00");
        run.start_deadline_timer("scheduled");
        seconds(10);
        ASSERT_EQ(list.size(), 3u);
        // From the gap entry onward: the gap lasts hole seconds and B keeps the rest of its span,
        // 20 - hole.
        EXPECT_EQ(describe(list).substr(describe(list).find(kGapTitle)),
                  std::string(kGapTitle) + " 09:00:10-" + b_start + " 0'" + std::to_string(hole) + "\" | B " +
                      b_start + "-09:00:30 00'" + std::to_string(20 - hole) + "\"");
        EXPECT_EQ(engine.initial_time, hole);
        // A millisecond before the hole ends only the gap entry has been counted.
        seconds(hole - 0.001);
        EXPECT_EQ(counted, std::vector<std::string>{kGapTitle});  // B has not begun yet
        seconds(0.001);
        EXPECT_EQ(counted, (std::vector<std::string>{kGapTitle, "B"}));
        EXPECT_EQ(engine.initial_time, 20 - hole + 1);  // from its start to its end, plus one
        // Cancels and then stops the engine, so the next iteration starts idle.
        run.start_deadline_timer("start");
        engine.stop_timer();
    }
}

TEST_F(RunTest, AfterTheLastEntryOvertimeAndIdleButtonsWithTheLinePrintedOnce) {
    list = {entry("A", "09:00:00", "09:00:10", "00'10\"")};
    set_time("09:00:00");
    run.start_deadline_timer("start");
    // A's 10 s plus one run out here and the run goes into overtime, counting up.
    seconds(11);
    EXPECT_FALSE(run.timer_running);
    EXPECT_FALSE(engine.is_schedule);
    EXPECT_TRUE(engine.counting_up);
    EXPECT_EQ(shown.back(), 1);  // 00:01 at once
    EXPECT_EQ(time_ups, 1);      // the entry's; overtime itself is silent
    seconds(5);
    EXPECT_EQ(shown.back(), 6);
    EXPECT_EQ(count(kAllDone), 1);
    EXPECT_EQ(run.buttons_state(), (RunButtons{"立即开始(s)", true, true, false}));
}

TEST_F(RunTest, HandOverCountsTheEntryToItsEndAndRetimesTheEntriesBehindIt) {
    list = {entry("A", "09:00:00", "09:00:10", "00'10\""), entry("B", "09:00:10", "09:00:40", "00'30\""),
            entry("C", "09:05:00", "09:06:00", "01'00\"")};
    set_time("09:00:00.5");
    run.start_deadline_timer("start");  // 10 s; the re-flow fills the hole before C
    // A, B, the gap entry up to C, and C.
    ASSERT_EQ(list.size(), 4u);
    list.push_back(entry("D", "09:10:00", "09:11:00"));  // imported: no gap entry before it
    // The hand-over comes at 09:00:10.5, half a second into B.
    seconds(10);  // 09:00:10.5, hand-over inside B
    EXPECT_EQ(current().title, "B");
    EXPECT_EQ(current().end_time, "09:00:40");  // not a second short for now's fraction
    // 29.5 s to 09:00:40, floored to 29, plus one.
    EXPECT_EQ(engine.initial_time, 30);         // 29 whole seconds, plus one
    // The gap entry and C keep their places; the hole before D is closed.
    EXPECT_EQ(
        describe(list).substr(describe(list).find(kGapTitle)),
        "等待间隙 09:00:40-09:05:00 04'20\" | C 09:05:00-09:06:00 01'00\" | D 09:06:00-09:07:00 01'00\"");
}

// ---- a plan across midnight

TEST_F(RunTest, APlanAcrossMidnightRunsThroughInItsOrderInEveryMode) {
    struct Case {
        const char* mode;
        const char* clock;
        const char* plan;  // the list once the run has started
        std::int64_t first;
        std::vector<std::string> then;
    };
    // start at 23:59:38 counts to A's end, 15 s plus one; scheduled inserts a 5 s lead-in;
    // scheduled at 00:00:10 joins C with 8 s left; postpone moves the plan to 23:59:38 and counts
    // A's 10 s plus one.
    const Case cases[] = {
        {"start",
         "23:59:38",
         "A 23:59:43-23:59:53 00'10\" | B 23:59:53-00:00:08 00'15\" | C 00:00:08-00:00:18 00'10\" | "
         "等待间隙 00:00:18-00:00:23 00'05\" | D 00:00:23-00:00:33 00'10\"",
         16,
         {"B", "C", "等待间隙", "D"}},
        {"scheduled",
         "23:59:38",
         "等待开始 23:59:38-23:59:43 0'5\" | A 23:59:43-23:59:53 00'10\" | B 23:59:53-00:00:08 00'15\" | "
         "C 00:00:08-00:00:18 00'10\" | 等待间隙 00:00:18-00:00:23 00'05\" | D 00:00:23-00:00:33 00'10\"",
         5,
         {"A", "B", "C", "等待间隙", "D"}},
        {"scheduled",
         "00:00:10",  // joins the plan that began before midnight
         "A 23:59:43-23:59:53 00'10\" | B 23:59:53-00:00:08 00'15\" | C 00:00:08-00:00:18 0'8\" | "
         "等待间隙 00:00:18-00:00:23 00'05\" | D 00:00:23-00:00:33 00'10\"",
         8,
         {"等待间隙", "D"}},
        {"postpone",
         "23:59:38",
         "A 23:59:38-23:59:48 00'10\" | B 23:59:48-00:00:03 00'15\" | C 00:00:03-00:00:13 00'10\" | "
         "D 00:00:13-00:00:23 00'10\"",
         11,
         {"B", "C", "D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " at " + c.clock);
        list = night();
        out.clear();
        counted.clear();
        set_time(c.clock);
        run.start_deadline_timer(c.mode);
        EXPECT_EQ(describe(list), c.plan);
        EXPECT_EQ(engine.initial_time, c.first);
        const std::string order = titles(list);
        // Seventy seconds run past D's end in every case.
        seconds(70);
        EXPECT_EQ(counted, c.then);
        EXPECT_EQ(count(kNegative), 0);
        EXPECT_EQ(count(kAllDone), 1);
        EXPECT_EQ(titles(list), order);  // nothing sorted above the plan's start
        for (const auto& e : list) EXPECT_EQ(e.status, kStatusPassed) << e.title;
        // Not one hand-over happened inside another.
        EXPECT_EQ(max_depth, 1);
        for (std::int64_t v : shown) EXPECT_GE(v, 0);
        // Cancel and stop, so the next case starts idle.
        run.start_deadline_timer("start");
        engine.stop_timer();
    }
}

TEST_F(RunTest, AdvanceAtMidnightEndsTheEntryAndRetimesTheRestIntoNextDay) {
    list = night();
    set_time("23:59:54");
    // At 23:59:54 B has begun, so start counts B.
    run.start_deadline_timer("start");  // B, in progress
    EXPECT_EQ(current().title, "B");
    EXPECT_EQ(current().status, kStatusRunning);
    // The refresh at the start has written one status per entry.
    EXPECT_EQ(statuses(list), "A:时间已过 B:正在计时 C:等待计时 等待间隙:等待计时 D:等待计时");
    run.start_deadline_timer("start");  // cancel
    set_time("23:59:58");
    run.start_deadline_timer("advance");
    // advance ends B at 23:59:58 and moves C, the gap and D to follow it.
    EXPECT_EQ(describe(list),
              "A 23:59:43-23:59:53 00'10\" | B 23:59:53-23:59:58 0'5\" | C 23:59:58-00:00:08 00'10\" | "
              "等待间隙 00:00:08-00:00:13 00'05\" | D 00:00:13-00:00:23 00'10\"");
    EXPECT_EQ(statuses(list).substr(statuses(list).find("等待间隙")), "等待间隙:等待计时 D:等待计时");
    // C's 10 s in full: advance adds no second.
    EXPECT_EQ(engine.initial_time, 10);
    seconds(30);
    // C was started by advance, not at a zero, so counted begins with the gap entry.
    EXPECT_EQ(counted, (std::vector<std::string>{"等待间隙", "D"}));
    EXPECT_EQ(count(kNegative), 0);
    EXPECT_EQ(count(kAllDone), 1);
}

// ---- what a run writes

TEST_F(RunTest, EntriesARunWritesLastAsLongAsTheirSpan) {
    struct Case {
        const char* name;
        const char* mode;
        const char* clock;
        DeadlineList list;
        const char* written;
    };
    // Each entry's written duration equals its end minus its start, whether the re-flow or the run
    // wrote it; a scheduled start at a fraction floors the remainder and moves the next start to
    // match.
    const Case cases[] = {
        {"the re-flow's gap entry is counted as it was inserted",
         "start",
         "09:00:00.4",
         {entry("A", "09:00:10", "09:00:14"), entry("B", "09:00:17", "09:00:20")},
         "A 09:00:10-09:00:14 00'04\" | 等待间隙 09:00:14-09:00:17 00'03\" | B 09:00:17-09:00:20 00'03\""},
        {"a gap entry of the run, at a fraction of a second",
         "scheduled",
         "09:00:00.5",
         {entry("A", "09:00:00", "09:00:05"), entry("B", "09:00:10", "09:00:15")},
         "A 09:00:00-09:00:05 0'4\" | 等待间隙 09:00:04-09:00:10 0'6\" | B 09:00:10-09:00:15 00'05\""},
        {"a gap entry of the run across midnight",
         "scheduled",
         "23:59:54.5",
         {entry("A", "23:59:50", "23:59:55"), entry("B", "00:00:05", "00:00:10")},
         "A 23:59:50-23:59:55 0'0\" | 等待间隙 23:59:55-00:00:05 0'10\" | B 00:00:05-00:00:10 00'05\""},
        {"the re-flow's gap entry across midnight",
         "start",
         "23:59:50.5",
         {entry("A", "23:59:50", "23:59:55"), entry("B", "00:00:05", "00:00:10")},
         "A 23:59:50-23:59:55 00'05\" | 等待间隙 23:59:55-00:00:05 00'10\" | B 00:00:05-00:00:10 00'05\""},
        {"the lead-in entry",
         "scheduled",
         "08:59:30.5",
         {entry("A", "09:00:00", "09:00:05")},
         "等待开始 08:59:30-09:00:00 0'30\" | A 09:00:00-09:00:05 00'05\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        out.clear();
        list = c.list;
        set_time(c.clock);
        run.start_deadline_timer(c.mode);
        seconds(60);
        EXPECT_EQ(describe(list), c.written);
        EXPECT_EQ(count(kAllDone), 1);
        EXPECT_EQ(count(kNegative), 0);
        run.start_deadline_timer("start");
        engine.stop_timer();
    }
}

// ---- cancel, advance, states

TEST_F(RunTest, AnyStartCommandDuringARunCancelsIt) {
    // A run is started in every iteration, then each mode given while it runs must cancel it.
    for (const char* mode : {"start", "advance", "postpone", "scheduled"}) {
        SCOPED_TRACE(mode);
        list = {entry("A", "09:00:00", "10:00:00"), entry("B", "10:00:00", "11:00:00")};
        set_time("09:30:00");
        run.start_deadline_timer("start");
        seconds(5);
        // The countdown at the moment of cancelling; it must not move afterwards.
        const std::int64_t frozen = showing();
        menu_updates = 0;
        run.start_deadline_timer(mode);
        EXPECT_FALSE(run.timer_running);
        // The engine is paused with no timer but still counts for the schedule, so resuming it
        // would hand over again.
        EXPECT_TRUE(engine.paused);
        EXPECT_FALSE(engine.timer_id);
        EXPECT_TRUE(engine.is_schedule);
        EXPECT_GE(menu_updates, 1);
        seconds(30);
        EXPECT_EQ(showing(), frozen);
        EXPECT_EQ(run.buttons_state(), (RunButtons{"立即开始(s)", true, true, true}));
        EXPECT_EQ(list[0].status, kStatusRunning);  // "等待计时", then the refresh by the clock
        engine.stop_timer();
    }
}

TEST_F(RunTest, AdvanceAfterACancelEndsTheEntryNowAndStartsTheNextInFull) {
    list = {entry("A", "09:00:00", "10:00:00"), entry("B", "10:00:00", "10:30:00"),
            entry("C", "10:30:00", "11:00:00")};
    set_time("09:30:00");
    run.start_deadline_timer("start");
    run.start_deadline_timer("start");  // cancel
    // Half a second past 09:40 when advance is given.
    set_time("09:40:00.5");
    run.start_deadline_timer("advance");
    // A ends at 09:40:00, its duration written as 40'0"; B and C keep their 30 minutes and follow.
    EXPECT_EQ(describe(list),
              "A 09:00:00-09:40:00 40'0\" | B 09:40:00-10:10:00 30'00\" | C 10:10:00-10:40:00 30'00\"");
    EXPECT_EQ(list[0].status, kStatusPassed);  // "提前完成" replaced at once by the refresh
    // B's 1800 s in full, with no extra second.
    EXPECT_EQ(engine.initial_time, 1800);
    EXPECT_EQ(shown.back(), 1799);  // one second short at once
    EXPECT_EQ(run.current_timer_index(), 1u);
    EXPECT_EQ(list[2].status, kStatusWaiting);  // written after the refresh
    EXPECT_TRUE(run.timer_running);
}

TEST_F(RunTest, CancelledThenResumedMovesOnWithTheButtonsIdle) {
    list = {entry("A", "09:00:00", "09:00:10", "00'10\""), entry("B", "09:00:10", "09:10:00")};
    set_time("09:00:00");
    run.start_deadline_timer("scheduled");
    run.start_deadline_timer("start");  // cancel at 10 s to go
    // toggle_pause restarts the countdown while run.timer_running stays false.
    engine.toggle_pause();              // resume: 9 s to go, then a 1 s gap entry
    seconds(12);
    EXPECT_EQ(current().title, "B");
    // The engine still counts for the schedule, so the hand-overs go on without the run being
    // marked as running.
    EXPECT_TRUE(engine.is_schedule);
    EXPECT_FALSE(run.timer_running);
}

TEST_F(RunTest, StopwatchDetachesAndTheNextStartCommandClearsBothFlags) {
    list = {entry("A", "09:00:00", "09:00:10", "00'10\""), entry("B", "09:00:10", "09:10:00")};
    set_time("09:00:00");
    run.start_deadline_timer("start");
    // Detaches the engine from the schedule, while the run still counts as running.
    engine.counting_down_timer();
    EXPECT_TRUE(run.timer_running);
    EXPECT_FALSE(engine.is_schedule);
    seconds(30);
    EXPECT_EQ(current().title, "A");  // no zero hands over any more
    // postpone during a detached countdown cancels and leaves both flags false.
    run.start_deadline_timer("postpone");
    EXPECT_FALSE(run.timer_running);
    EXPECT_FALSE(engine.is_schedule);
    EXPECT_TRUE(engine.paused);
}

TEST_F(RunTest, AQuickCountdownReplacesTheEntrysAndMovesTheRunOnAtItsZero) {
    list = {entry("A", "09:00:00", "10:00:00"), entry("B", "10:00:00", "11:00:00")};
    set_time("09:00:00");
    run.start_deadline_timer("start");
    // Tells the run that the next countdown stands in for the entry's.
    run.countdown_replaced();
    engine.quick_timer(60);
    // At 09:01 the quick countdown's zero hands over; B begins at 10:00, so a gap entry covers the
    // wait.
    seconds(60);  // 09:01: B has not begun, a gap entry to 10:00
    EXPECT_EQ(current().title, kGapTitle);
    EXPECT_EQ(current().end_time, "10:00:00");
    EXPECT_TRUE(run.timer_running);
}

// ---- entries keep their identity

TEST_F(RunTest, TheRunFollowsItsEntryThroughInsertionsAndSorts) {
    list = {entry("B", "09:00:00", "09:00:10", "00'10\""), entry("C", "09:00:10", "09:10:00")};
    set_time("09:00:00");
    run.start_deadline_timer("scheduled");
    // An entry added in front of the running one (the old run stayed at position 0).
    save_deadline(list, EditorValues{8, 0, 0, 8, 30, 0, 30, 0, "A"}, std::nullopt, now());
    ASSERT_EQ(describe(list).substr(0, 1), "A");
    EXPECT_EQ(current().title, "B");
    seconds(10);
    // The run follows B by identity, so it moves to C even though B's position changed.
    EXPECT_EQ(current().title, "C");  // not B again, not A's neighbour
    EXPECT_TRUE(errors.empty());
}

TEST_F(RunTest, SavingTheRunningEntryAimsItsCountdownAtTheNewEnd) {
    struct Case {
        const char* name;
        double at;  // seconds into A
        EditorValues saved;
        std::int64_t countdown;  // 0: handed over
        std::vector<std::string> then;
    };
    // A's countdown is re-aimed from 09:00:05: a new end of 09:00:40 gives 35 s plus one, 36; an
    // end of 09:00:20 gives 16; a start at 09:20 and end at 09:30 give 1795 s plus one, 1796.
    const Case cases[] = {
        {"end later", 5, edited("09:00:00", "09:00:40", "A"), 36, {"B"}},
        {"end earlier", 5, edited("09:00:00", "09:00:20", "A"), 16, {"等待间隙", "B"}},
        {"end earlier, already past", 25, edited("09:00:00", "09:00:20", "A"), 0, {"等待间隙", "B"}},
        {"moved later in the day", 5, edited("09:20:00", "09:30:00", "A2"), 1796, {"B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        counted.clear();
        out.clear();
        list = {entry("A", "09:00:00", "09:00:30"), entry("B", "09:00:30", "09:10:00")};
        set_time("09:00:00");
        run.start_deadline_timer("start");  // 31 s
        const EntryId a = current().id;
        seconds(c.at);
        // Index 0 replaces the running entry.
        save_deadline(list, c.saved, 0, now());  // the re-flow moves B behind the new end
        run.entries_changed();
        // The replaced entry keeps its id, so the run still counts it.
        EXPECT_EQ(current().id, a);
        if (c.countdown) {
            EXPECT_EQ(engine.initial_time, c.countdown);
        } else {
            // A new end already passed means a countdown of 0, so the hand-over comes within a
            // second.
            seconds(1);
            EXPECT_EQ(counted.size(), 1u);
        }
        // 2400 s run past every end in every case.
        seconds(2400);
        EXPECT_EQ(counted, c.then);
        // No second of the day is counted twice: every entry begins where the one before it ends.
        for (std::size_t i = 1; i < list.size(); ++i)
            EXPECT_EQ(list[i].start_time, list[i - 1].end_time) << describe(list);
        EXPECT_EQ(count(kNegative), 0);
        run.start_deadline_timer("start");
        engine.stop_timer();
    }
}

TEST_F(RunTest, EntriesImportedDuringARunComeAfterTheOldLastOne) {
    // A and B back to back, each 10 s long.
    list = {entry("A", "09:00:00", "09:00:10", "00'10\""), entry("B", "09:00:10", "09:00:20", "00'10\"")};
    set_time("09:00:00");
    run.start_deadline_timer("start");
    // Import appends, unsorted.
    list.push_back(entry("X", "08:00:00", "08:00:10"));
    list.push_back(entry("Y", "07:00:00", "07:00:10"));
    seconds(11);
    EXPECT_EQ(current().title, "B");
    // The hand-over re-timed everything behind B to follow it.
    EXPECT_EQ(describe(list).substr(describe(list).find("X")),
              "X 09:00:20-09:00:30 00'10\" | Y 09:00:30-09:00:40 00'10\"");
    seconds(10);
    EXPECT_EQ(current().title, "X");
    seconds(11);
    EXPECT_EQ(current().title, "Y");
}

TEST_F(RunTest, ARunGoesOnBehindItsDeletedOrReplacedEntry) {
    const auto plan = [] {
        return DeadlineList{entry("A", "09:00:00", "09:00:10"), entry("B", "09:00:10", "09:00:20"),
                            entry("C", "09:00:20", "09:00:30")};
    };
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* counting;  // right after the change
        std::vector<std::string> then;
        double ends;  // seconds after the change
    };
    // After 3 s, at 09:00:03: deleting A gives a 7 s gap to B, then B's 11 s and C's 10 s, 28 s in
    // all. Clearing leaves A's 8 s countdown running to the end.
    const Case cases[] = {
        {"deleted: a gap entry up to B", [&] { list.erase(list.begin()); }, "等待间隙", {"B", "C"}, 28},
        {"cleared: the countdown runs out and the run ends", [&] { list.clear(); }, "", {}, 8},
        {"cleared, then imported again",
         [&] {
             list.clear();
             run.entries_changed();
             list = plan();
         },
         "A",
         {"B", "C"},
         28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        out.clear();
        counted.clear();
        list = plan();
        set_time("09:00:00");
        run.start_deadline_timer("start");
        seconds(3);
        c.change();
        run.entries_changed();
        // An empty counting name means no entry should be current after the change.
        if (*c.counting) {
            ASSERT_TRUE(run.current_timer_index());
            EXPECT_EQ(current().title, c.counting);
            EXPECT_EQ(current().status, kStatusRunning);
            // A counts to its end plus one, 7 + 1; the gap entry counts exactly to B's start, 7.
            EXPECT_EQ(engine.initial_time, std::string(c.counting) == "A" ? 8 : 7);
        } else {
            EXPECT_FALSE(run.current_timer_index());
        }
        EXPECT_EQ(run.buttons_state().start_label, "取消计时(s)");
        // Checks that the run ends within half a second either side of the expected time.
        seconds(c.ends - 0.5);
        EXPECT_EQ(count(kAllDone), 0);
        seconds(1);
        EXPECT_EQ(counted, c.then);
        EXPECT_EQ(count(kAllDone), 1);
        EXPECT_EQ(count(kNegative), 0);
        EXPECT_FALSE(run.timer_running);
        EXPECT_TRUE(engine.counting_up);
        for (const auto& e : list) EXPECT_EQ(e.status, kStatusPassed) << e.title;  // refreshed at the end
        run.start_deadline_timer("start");
        engine.stop_timer();
    }
}

TEST_F(RunTest, DeletingTheLastEntryWhileItRunsLeavesTheEntriesDoneAlone) {
    list = {entry("A", "09:00:00", "09:00:10"), entry("B", "09:00:10", "09:00:30")};
    set_time("09:00:00");
    run.start_deadline_timer("start");
    // A's 11 s end at 09:00:11; B then counts its 19 s plus one.
    seconds(16);  // A done at 09:00:11, B counted
    ASSERT_EQ(counted, std::vector<std::string>{"B"});
    const EntryId a = list[0].id;
    list.pop_back();
    run.entries_changed();
    // With its entry gone the run has no current entry and does not fall back to A.
    EXPECT_FALSE(run.current_timer_index());  // not back to A
    EXPECT_EQ(list[0].id, a);
    EXPECT_EQ(run.buttons_state().start_label, "取消计时(s)");
    // B's countdown, now with no entry behind it, runs out and ends the run.
    seconds(30);  // B's countdown runs out: the run ends there
    EXPECT_EQ(count(kAllDone), 1);
    EXPECT_EQ(count(kNegative), 0);
    EXPECT_EQ(counted, std::vector<std::string>{"B"});
    EXPECT_FALSE(run.timer_running);
}

TEST_F(RunTest, CancelAfterTheEntryWasDeletedTouchesNoOtherEntry) {
    list = {entry("A", "09:00:00", "09:30:00"), entry("B", "09:30:00", "10:00:00")};
    set_time("09:00:00");
    run.start_deadline_timer("start");
    // The running A is erased before the cancel.
    list.erase(list.begin());
    run.start_deadline_timer("start");
    EXPECT_FALSE(run.timer_running);
    // After the cancel, advance stays disabled because no entry is left to advance.
    EXPECT_EQ(run.buttons_state().advance_enabled, false);
}

// ---- no negative countdowns, no nesting

TEST_F(RunTest, EntriesOverWhenTheRunReachesThemAreSkippedWithOneErrorLine) {
    list = {entry("A", "09:00:00", "09:00:10", "00'10\""), entry("B", "09:00:10", "09:01:00"),
            entry("C", "09:01:00", "09:02:00"), entry("D", "09:02:00", "09:30:00")};
    set_time("09:00:00");
    run.start_deadline_timer("scheduled");
    run.start_deadline_timer("start");  // cancel
    // The pause lasts 200 s, so A's zero comes at 09:03:30, after B and C are over.
    seconds(200);                       // resumed late: B and C are over by then
    engine.toggle_pause();
    seconds(10);  // 09:03:30
    EXPECT_EQ(count(kNegative), 1);
    EXPECT_EQ(current().title, "D");
    EXPECT_EQ(engine.initial_time, 26 * 60 + 31 + 1);  // from 09:03:29 to 09:30:00, plus one
    // The skipped entries are marked passed and are never counted.
    EXPECT_EQ(list[1].status, kStatusPassed);
    EXPECT_EQ(list[2].status, kStatusPassed);
    EXPECT_EQ(max_depth, 1);
    for (std::int64_t v : shown) EXPECT_GE(v, 0);
}

TEST_F(RunTest, WhenEverythingBehindIsOverTheRunEnds) {
    list = {entry("A", "09:00:00", "09:00:10", "00'10\""), entry("B", "09:00:10", "09:01:00")};
    set_time("09:00:00");
    run.start_deadline_timer("scheduled");
    run.start_deadline_timer("start");
    // Resumed after 120 s, when B is over too, so nothing is left to count.
    seconds(120);
    engine.toggle_pause();
    seconds(10);
    EXPECT_EQ(count(kNegative), 1);
    EXPECT_EQ(count(kAllDone), 1);
    EXPECT_TRUE(engine.counting_up);
}

TEST_F(RunTest, AWaitOfLessThanASecondIsBridgedWithoutAGapEntry) {
    // "scheduled" has no extra second: its zero comes 0.4 s before B begins.
    list = {entry("A", "09:00:00", "09:10:00"), entry("B", "09:10:00", "09:20:00")};
    set_time("09:05:00.4");
    run.start_deadline_timer("scheduled");
    // scheduled's 299 s end at 09:09:59.4, 0.6 s before B.
    seconds(299);  // 09:09:59.4
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(current().title, "B");
    // 600.6 s from 09:09:59.4 to 09:20:00, floored to 600, plus one.
    EXPECT_EQ(engine.initial_time, 601);
    EXPECT_EQ(max_depth, 1);
    EXPECT_GT(showing(), 0);
}

TEST_F(RunTest, NothingLeftCountsASecondInsteadOfHandingOverInsideTheStart) {
    list = {entry("A", "09:00:00", "09:10:00"), entry("B", "09:10:00", "09:20:00")};
    set_time("09:09:59.5");
    // 0.5 s left, floored to zero: the run counts one second instead of handing over inside its
    // own start.
    run.start_deadline_timer("scheduled");  // 0 whole seconds left of A
    EXPECT_EQ(current().title, "A");
    EXPECT_EQ(max_depth, 0);
    EXPECT_EQ(engine.initial_time, 1);
    seconds(1);
    EXPECT_EQ(current().title, "B");
    // B from 09:10:00.5: 599.5 s floored to 599, plus one.
    EXPECT_EQ(engine.initial_time, 600);
}

// ---- the wall clock

TEST_F(RunTest, AClockJumpOrASleepSetsTheCountdownAgainToTheEntrysEnd) {
    struct Case {
        const char* name;
        double jump;
        double sleep;
        std::int64_t left;
        const char* line;
    };
    // The countdown is reset from the new wall time at 09:10:01: forward 1800 gives 09:40:01 with
    // 1199 s to 10:00; back 600 gives 3599 s; a 1500 s sleep gives 1499 s. The shown value is one
    // less.
    const Case cases[] = {
        {"clock set forward", 1800, 0, 1198,
         "[DEBUG] Clock moved by 1800 seconds, countdown set again: 1199 seconds to the entry's end"},
        {"clock set back", -600, 0, 3598,
         "[DEBUG] Clock moved by -600 seconds, countdown set again: 3599 seconds to the entry's end"},
        {"woke from sleep", 0, 1500, 1498,
         "[DEBUG] Clock moved by 1500 seconds, countdown set again: 1499 seconds to the entry's end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        out.clear();
        list = {entry("A", "09:00:00", "10:00:00")};
        set_time("09:00:00");
        run.start_deadline_timer("start");  // 3601
        seconds(600);                       // 09:10:00, showing 3000
        jumped += c.jump + c.sleep;         // a sleep: the wall clock moves, the monotonic one does not
        seconds(1);
        EXPECT_EQ(showing(), c.left);
        EXPECT_EQ(out, std::vector<std::string>{c.line});
        // Its zero falls on the entry's end.
        const double to_end = at("10:00:00") - now();
        seconds(to_end - 0.001);
        EXPECT_FALSE(engine.counting_up);
        seconds(0.002);
        EXPECT_EQ(count(kAllDone), 1);
        run.start_deadline_timer("start");
        engine.stop_timer();
        // Undoes the jump, so the next case starts from a plain clock.
        jumped = 0;
    }
}

TEST_F(RunTest, AClockJumpPastTheEntrysEndHandsOverAsAtItsZero) {
    struct Case {
        const char* name;
        DeadlineList list;
        const char* clock;
        double jump;
        std::vector<std::string> lines;
        const char* then;  // counted after the hand-over, "" for the end of the run
    };
    // At 23:59:32 a 45 s jump lands at 00:00:17, past A's end at 23:59:58, so B is counted. The 15
    // h jump lands after B is over, so the run skips it and ends.
    const Case cases[] = {
        {"+45 s across midnight",
         {entry("A", "23:59:20", "23:59:58"), entry("B", "23:59:58", "00:00:30")},
         "23:59:30",
         45,
         {"[DEBUG] Clock moved by 45 seconds, countdown set again: 0 seconds to the entry's end"},
         "B"},
        {"+15 h, a night's sleep",
         {entry("A", "08:59:00", "09:02:00"), entry("B", "09:02:00", "09:07:00")},
         "09:00:00",
         15 * 3600,
         {"[DEBUG] Clock moved by 54000 seconds, countdown set again: 0 seconds to the entry's end",
          kNegative, kAllDone},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list = c.list;
        out.clear();
        counted.clear();
        time_ups = 0;
        set_time(c.clock);
        run.start_deadline_timer("scheduled");
        // Drops the start's own line, so only lines from the jump are compared.
        out.clear();
        seconds(1);
        jumped += c.jump;
        seconds(1);
        EXPECT_EQ(out, c.lines);
        EXPECT_EQ(time_ups, 1);  // as at its zero
        if (*c.then) {
            EXPECT_EQ(counted, std::vector<std::string>{c.then});
            EXPECT_EQ(engine.initial_time, 14);  // from 00:00:17 to 00:00:30, plus one
        } else {
            EXPECT_TRUE(engine.counting_up);
            EXPECT_FALSE(run.timer_running);
        }
        run.start_deadline_timer("start");
        engine.stop_timer();
        jumped = 0;
    }
}

TEST_F(RunTest, AfterALongSleepTheRunMovesOnToWhereThePlanIs) {
    list = {entry("A", "09:00:00", "09:10:00"), entry("B", "09:10:00", "09:20:00"),
            entry("C", "09:20:00", "10:00:00")};
    set_time("09:00:00");
    run.start_deadline_timer("start");
    seconds(60);
    // 09:01:01 plus 1500 s is 09:26:01, inside C; A and B are skipped with one error line.
    jumped += 25 * 60;  // slept until 09:26
    seconds(1);
    EXPECT_EQ(current().title, "C");
    EXPECT_EQ(count(kNegative), 1);
}

TEST_F(RunTest, PlainCountdownsAndSmallDriftKeepCountingTicks) {
    engine.start_timer(600);
    jumped += 3600;
    seconds(1);
    // A plain countdown ignores the jump: one less at once and one tick gives 598.
    EXPECT_EQ(showing(), 598);
    list = {entry("A", "09:00:00", "10:00:00")};
    set_time("09:00:00");
    run.start_deadline_timer("start");
    jumped += 1.5;  // within 2 s: not a jump
    seconds(10);
    // 3601 less one at once, less 10 ticks.
    EXPECT_EQ(showing(), 3590);
    // A quick countdown standing in for the entry's keeps counting ticks.
    run.countdown_replaced();
    engine.quick_timer(60);
    jumped += 600;
    seconds(1);
    // The quick countdown ignores a 600 s jump and logs nothing.
    EXPECT_EQ(showing(), 58);
    EXPECT_TRUE(out.empty());
}

// ---- the plan and the clock

// The status letters of the list: R Running, W Waiting, P Passed.
std::string letters(const DeadlineList& list) {
    // '?' for any status other than Running, Waiting or Passed.
    std::string out;
    for (const auto& e : list)
        out += e.status == kStatusRunning   ? 'R'
               : e.status == kStatusWaiting ? 'W'
               : e.status == kStatusPassed  ? 'P'
                                            : '?';
    return out;
}

TEST_F(RunTest, AnEntryEndedBeforeItBeganEndedThenOnThatDay) {
    list = {entry("A", "08:00:00", "08:45:00"), entry("B", "08:55:00", "09:40:00"),
            entry("C", "09:50:00", "10:35:00")};
    set_time("07:50:00");
    run.start_deadline_timer("start");  // A has not begun: counted to its end
    run.start_deadline_timer("start");  // cancel
    set_time("07:50:06.5");
    // advance at 07:50:06.5 ends A before its 08:00 start; the gaps the first start inserted and B
    // and C follow from 07:50:06.
    run.start_deadline_timer("advance");
    // Written as ending it early writes it: the file keeps this.
    EXPECT_EQ(
        describe(list),
        "A 08:00:00-07:50:06 -10'6\" | 等待间隙 07:50:06-08:00:06 10'00\" | B 08:00:06-08:45:06 45'00\" | "
        "等待间隙 08:45:06-08:55:06 10'00\" | C 08:55:06-09:40:06 45'00\"");
    // The gap entry after A, 600 s in full.
    EXPECT_EQ(engine.initial_time, 600);
    // A is over; the gap entry it left runs and is the one counted.
    table();
    EXPECT_EQ(letters(list), "PRWWW");
    EXPECT_EQ(run.current_timer_index(), 1u);
    // Three hours run past C's end at 09:40:06.
    seconds(3 * 3600);
    EXPECT_EQ(counted, (std::vector<std::string>{"B", "等待间隙", "C"}));
    EXPECT_EQ(count(kNegative), 0);
    EXPECT_EQ(count(kAllDone), 1);
    EXPECT_EQ(letters(list), "PPPPP");
    // Later that day every mode finds the plan over ...
    set_time("11:00:00");
    infos.clear();
    run.start_deadline_timer("start");
    // start and scheduled each report the plan over, in that order.
    run.start_deadline_timer("scheduled");
    EXPECT_EQ(infos, (std::vector<std::string>{"所有截止时间均已过。", "所有计划计时都已经执行完毕。"}));
    EXPECT_FALSE(run.timer_running);
    EXPECT_EQ(letters(list), "PPPPP");
    // ... and the next morning reads it as a plan ahead, A where it ended.
    set_time("07:00:00");
    // Earlier in the day everything lies ahead, A included, since it ends at 07:50:06.
    table();
    EXPECT_EQ(letters(list), "WWWWW");
    set_time("08:30:00");
    table();
    // At 08:30 A and the gap up to 08:00:06 are over, and B, from 08:00:06 to 08:45:06, is
    // running.
    EXPECT_EQ(letters(list), "PPRWW");
}

TEST_F(RunTest, DaylightSavingSwitchesAreClockJumps) {
    // The wall clock runs on; the local time's offset from it changes at 02:00 CET (spring) or
    // 03:00 CEST (autumn). Ticks fall on the half second.
    const auto plan = [](const char* a_start) {
        return DeadlineList{entry("A", a_start, "03:01:00"), entry("B", "03:01:00", "03:02:00")};
    };
    struct Case {
        const char* name;
        const char* mode;
        DeadlineList list;
        const char* clock;
        double to_switch;      // seconds of the run before the switch
        double offset;         // how the local time moves
        const char* counting;  // right after the switch
        const char* statuses;  // of the list then
        double left;           // the real time left then until the wall clock reads the end: the countdown
        std::vector<std::string> then;
        double ends;  // seconds from then to the end of the run
    };
    // Spring: 02:00:00 becomes 03:00:00, and one tick later 59 s remain to A's end at 03:01:00;
    // B's 60 s follow, about 120 s in all. Autumn: 03:00:00 becomes 02:00:00, leaving 3539 s of
    // gap to A at 02:59:00, then 120 s of A and 60 s of B.
    const Case cases[] = {
        {"spring", "start", plan("01:59:00"), "01:59:15.5", 44.5, 3600, "A", "RW", 59, {"B"}, 120},
        {"spring, mode scheduled", "scheduled", plan("01:59:00"), "01:59:15.5", 44.5, 3600, "A", "RW", 59, {"B"},
         120},
        // The hour from 02:00 to 03:00 comes again, and the run goes back with it.
        {"autumn", "start", plan("02:59:00"), "02:59:30.5", 29.5, -3600, "等待间隙", "RWW", 3539, {"A", "B"},
         3720},
        {"autumn, mode scheduled", "scheduled", plan("02:59:00"), "02:59:30.5", 29.5, -3600, "等待间隙", "RWW",
         3539, {"A", "B"}, 3720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        out.clear();
        counted.clear();
        list = c.list;
        set_time(c.clock);
        run.start_deadline_timer(c.mode);
        seconds(c.to_switch);
        dst += c.offset;
        seconds(1);
        ASSERT_TRUE(run.current_timer_index());
        EXPECT_EQ(current().title, c.counting);
        EXPECT_EQ(letters(list), c.statuses);
        EXPECT_NEAR(static_cast<double>(showing()), c.left, 1.0);
        // The jump line reports the offset and the seconds to the end, one more than the value
        // shown.
        EXPECT_EQ(count("[DEBUG] Clock moved by " + std::to_string(std::llround(c.offset)) +
                        " seconds, countdown set again: " + std::to_string(showing() + 1) +
                        " seconds to the entry's end"),
                  1);
        seconds(c.ends - 1);
        EXPECT_EQ(count(kAllDone), 0);
        seconds(2);
        EXPECT_EQ(counted, c.then);
        EXPECT_EQ(count(kAllDone), 1);
        EXPECT_EQ(count(kNegative), 0);
        run.start_deadline_timer("start");
        engine.stop_timer();
        // Restores the offset, so the next case starts in standard time.
        dst = 0;
    }
}

TEST_F(RunTest, APlanJustAfterMidnightLiesAheadBeforeMidnight) {
    struct Case {
        const char* mode;
        std::int64_t first;
        std::vector<std::string> then;
    };
    // start at 23:59:24 counts 36 s to midnight plus 120 s to A's end, plus one; scheduled counts
    // the lead-in of 96 s to A's start.
    const Case cases[] = {
        {"start", 157, {"B"}},          // to A's end, plus one
        {"scheduled", 96, {"A", "B"}},  // a lead-in to A's start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        out.clear();
        counted.clear();
        infos.clear();
        list = {entry("A", "00:01:00", "00:02:00"), entry("B", "00:02:00", "00:03:00")};
        set_time("23:59:24");
        table();
        // A plan just after midnight reads as waiting, not as over.
        EXPECT_EQ(letters(list), "WW");
        run.start_deadline_timer(c.mode);
        EXPECT_TRUE(infos.empty());
        EXPECT_TRUE(run.timer_running);
        EXPECT_EQ(engine.initial_time, c.first);
        seconds(220);
        EXPECT_EQ(counted, c.then);
        EXPECT_EQ(count(kAllDone), 1);
        EXPECT_EQ(count(kNegative), 0);
        run.start_deadline_timer("start");
        engine.stop_timer();
    }
}

TEST_F(RunTest, AClockSetBackGoesBackToTheEntryItLiesIn) {
    for (const char* mode : {"start", "scheduled"}) {
        SCOPED_TRACE(mode);
        out.clear();
        counted.clear();
        list = {entry("A", "09:00:00", "09:30:00"), entry("B", "09:30:00", "10:30:00"),
                entry("C", "10:30:00", "11:00:00")};
        set_time("09:20:00");
        run.start_deadline_timer(mode);
        seconds(1);
        // At 09:20:01 a jump of an hour lands at 10:20:02, inside B.
        jumped += 3600;  // 10:20: B
        seconds(1);
        EXPECT_EQ(counted, std::vector<std::string>{"B"});
        // Back to 09:20:03, inside A again.
        jumped -= 3600;  // 09:20 again: A, and B waits again
        seconds(1);
        EXPECT_EQ(current().title, "A");
        EXPECT_EQ(letters(list), "RWW");
        // 09:20:03 to 09:30:00 is 597 s.
        EXPECT_NEAR(static_cast<double>(showing()), 600 - 3, 1.0);
        seconds(600);
        // A's zero hands over to B a second time, and B's end is unchanged.
        EXPECT_EQ(counted, (std::vector<std::string>{"B", "B"}));
        EXPECT_EQ(current().end_time, "10:30:00");
        seconds(5400);
        EXPECT_EQ(counted, (std::vector<std::string>{"B", "B", "C"}));
        EXPECT_EQ(count(kAllDone), 1);
        EXPECT_EQ(count(kNegative), 0);
        run.start_deadline_timer("start");
        engine.stop_timer();
        jumped = 0;
    }
}

TEST_F(RunTest, SetBackBeforeAWaitTheWaitStartsAtTheNewTime) {
    list = {entry("A", "09:00:00", "09:30:00")};
    set_time("08:30:00");
    run.start_deadline_timer("scheduled");  // a lead-in to 09:00
    seconds(1);
    // 08:30:02 less an hour is 07:30:02.
    jumped -= 3600;  // 07:30
    seconds(1);
    ASSERT_EQ(list.size(), 2u);  // no second wait in front of the first
    // The lead-in's start is rewritten to the new time rather than a second wait being inserted.
    EXPECT_EQ(describe(list), "等待开始 07:30:02-09:00:00 89'58\" | A 09:00:00-09:30:00 30'00\"");
    EXPECT_EQ(current().title, kLeadInTitle);
    EXPECT_EQ(letters(list), "RW");
    // 5398 s from 07:30:02 to 09:00:00, one less at once.
    EXPECT_EQ(showing(), 5397);
    seconds(5398);
    EXPECT_EQ(counted, std::vector<std::string>{"A"});
}

TEST_F(RunTest, APlanLongerThanADayRunsInItsOrder) {
    list = {entry("A", "08:00:00", "20:00:00"), entry("B", "20:00:00", "08:00:00"),
            entry("C", "08:00:00", "20:00:00"), entry("D", "20:00:00", "21:00:00")};
    set_time("08:00:00");
    run.start_deadline_timer("start");
    // The plan spans two days, and the run keeps list order across them rather than matching A's
    // time of day again.
    seconds(30 * 3600);  // 14:00 the next day: C, not A again
    EXPECT_EQ(counted, (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(letters(list), "PPRW");
    seconds(8 * 3600);
    EXPECT_EQ(counted, (std::vector<std::string>{"B", "C", "D"}));
    EXPECT_EQ(count(kAllDone), 1);
}

TEST_F(RunTest, AnEntryOfNoLengthIsPassedOverAtOnce) {
    for (const char* mode : {"start", "scheduled"}) {
        SCOPED_TRACE(mode);
        out.clear();
        counted.clear();
        list = {entry("A", "09:00:00", "09:10:00"), entry("Z", "09:10:00", "09:10:00"),
                entry("B", "09:10:00", "09:20:00")};
        set_time("09:05:00");
        run.start_deadline_timer(mode);
        // start adds the extra second to A's 300; scheduled does not.
        const double a_zero = std::string(mode) == "start" ? 301 : 300;
        seconds(a_zero);
        // B is counted from A's zero to its own end: nothing of it goes to Z.
        EXPECT_EQ(counted, std::vector<std::string>{"B"});
        // start hands over at 09:10:01, leaving B 599 s plus one; scheduled at 09:10:00 leaves 600
        // plus one.
        EXPECT_EQ(engine.initial_time, std::string(mode) == "start" ? 600 : 601);
        EXPECT_EQ(letters(list), "PPR");  // only the entry counted shows running
        EXPECT_EQ(count(kNegative), 0);
        run.start_deadline_timer("start");
        engine.stop_timer();
    }
}

}  // namespace
}  // namespace zelkora::schedule
