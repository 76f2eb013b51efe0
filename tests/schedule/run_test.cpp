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

constexpr const char* kAllDone = "[DEBUG] All entries completed, entering overtime mode.";
constexpr const char* kNegative =
    "[ERROR] Calculated remaining seconds is negative, something is wrong with the time comparison.";

// A run on a real engine, both clocks moved by hand: the wall clock follows the
// monotonic one (plus whatever jumps a test makes), so ticks and "now" agree.
class RunTest : public ::testing::Test, public TimerListener {
protected:
    zelkora::testing::FakeScheduler clock;
    TimerEngine engine{clock, *this};
    DeadlineList list;
    double wall_start = 0;  // seconds of day when the monotonic clock was at mono_start
    std::int64_t mono_start = clock.now_ms();
    double jumped = 0;  // clock changes made by the test
    std::vector<std::string> out, infos, errors;
    std::vector<std::int64_t> shown;  // time_remaining at every redraw
    int refreshes = 0, button_updates = 0, windows_shown = 0, menu_updates = 0, time_ups = 0;
    int depth = 0, max_depth = 0;  // nesting of update_deadline_status
    ScheduleRun run{list, engine, hooks()};

    RunHooks hooks() {
        RunHooks h;
        h.now = [this] { return now(); };
        h.refresh = [this] {
            ++refreshes;
            refresh_entries(list, now());
        };
        h.information = [this](const std::string& t) { infos.push_back(t); };
        h.show_window = [this] { ++windows_shown; };
        h.update_buttons_state = [this] { ++button_updates; };
        h.update_menu_item = [this] { ++menu_updates; };
        h.out = [this](const std::string& l) { out.push_back(l); };
        h.err = [this](const std::string& l) { errors.push_back(l); };
        return h;
    }

    double now() const {
        const double t = wall_start + static_cast<double>(clock.now_ms() - mono_start) / 1000.0 + jumped;
        return std::fmod(std::fmod(t, 86400.0) + 86400.0, 86400.0);
    }
    std::int64_t wall_ms() const {
        return static_cast<std::int64_t>(std::llround(
            (wall_start + static_cast<double>(clock.now_ms() - mono_start) / 1000.0 + jumped) * 1000));
    }
    void set_time(const std::string& text) {
        wall_start = at(text) - jumped;
        mono_start = clock.now_ms();
    }
    void seconds(double s) { clock.advance(static_cast<std::int64_t>(std::llround(s * 1000))); }

    void update_time_label() override { shown.push_back(engine.time_remaining); }
    void play_time_up_sound() override { ++time_ups; }
    void update_deadline_status() override {
        max_depth = std::max(max_depth, ++depth);
        run.update_deadline_status();
        --depth;
    }
    void tick_started(bool chained) override { run.on_tick(chained, clock.now_ms(), wall_ms()); }

    std::int64_t showing() const { return engine.time_remaining; }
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
    EXPECT_EQ(engine.initial_time, 1801);
    seconds(1801);  // 10:00:01
    EXPECT_EQ(current().title, "B");
    EXPECT_EQ(current().status, kStatusRunning);
    EXPECT_EQ(engine.initial_time, 3600);  // 3599 whole seconds to 11:00:00, plus one
    EXPECT_EQ(list.size(), 3u);            // B had begun: no gap entry
    EXPECT_EQ(time_ups, 1);
}

TEST_F(RunTest, PostponeWithEverythingOverRestartsTheFirstEntry) {
    list = {entry("A", "08:00:00", "08:30:00", "", kStatusCompleted),
            entry("B", "08:30:00", "09:00:00", "", kStatusPassed)};
    set_time("12:00:00");
    run.start_deadline_timer("postpone");
    EXPECT_EQ(describe(list), "A 12:00:00-12:30:00 30'00\" | B 12:30:00-13:00:00 30'00\"");
    EXPECT_EQ(run.current_timer_index(), 0u);
    EXPECT_EQ(engine.initial_time, 1801);
}

TEST_F(RunTest, PostponeFourEntriesAtNoon) {
    list = {entry("A", "08:00:00", "08:05:00", "", kStatusPassed), entry("B", "08:05:00", "08:10:00"),
            entry("C", "08:10:00", "08:15:00"), entry("D", "08:15:00", "08:20:00")};
    set_time("12:00:00");
    run.start_deadline_timer("postpone");
    EXPECT_EQ(describe(list),
              "A 08:00:00-08:05:00 05'00\" | B 12:00:00-12:05:00 05'00\" | C 12:05:00-12:10:00 05'00\" | "
              "D 12:10:00-12:15:00 05'00\"");
    EXPECT_EQ(engine.initial_time, 301);
    EXPECT_EQ(run.current_timer_index(), 1u);
    EXPECT_TRUE(run.timer_running);
}

TEST_F(RunTest, PostponeOfANegativeDurationStartsNothing) {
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
              "08:59:30-09:00:00 0'29\"");
    EXPECT_FALSE(list[0].color);
    EXPECT_EQ(run.current_timer_index(), 0u);
    EXPECT_EQ(engine.initial_time, 29);
    EXPECT_EQ(out,
              std::vector<std::string>{"[DEBUG] Inserting wait time, Starting timer with delay: 29 seconds"});
}

TEST_F(RunTest, ScheduledInAHoleStartsNothingAndSaysNothing) {
    list = {entry("A", "09:00:00", "10:00:00"), entry("B", "11:00:00", "12:00:00")};
    set_time("10:30:00");
    run.start_deadline_timer("scheduled");
    EXPECT_FALSE(engine.running);
    EXPECT_TRUE(infos.empty());
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(button_updates, 0);
}

TEST_F(RunTest, ScheduledAfterTheLastEntrySaysSo) {
    list = {entry("A", "09:00:00", "10:00:00")};
    set_time("10:00:00.5");
    run.start_deadline_timer("scheduled");
    EXPECT_EQ(infos, std::vector<std::string>{"所有计划计时都已经执行完毕。"});
    EXPECT_EQ(out, std::vector<std::string>{"[DEBUG] All scheduled times passed."});
    EXPECT_FALSE(run.timer_running);
}

TEST_F(RunTest, MessagesWhenThereIsNothingToRun) {
    run.start_deadline_timer("start");
    EXPECT_EQ(infos, std::vector<std::string>{"没有设置任何截止时间, 请添加计时计划。"});
    EXPECT_EQ(windows_shown, 1);
    list = {entry("A", "09:00:00", "10:00:00")};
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
    EXPECT_EQ(engine.initial_time, 300);
    seconds(300);  // 09:10:00
    ASSERT_EQ(list.size(), 3u);
    const DeadlineEntry& gap = list[1];
    EXPECT_EQ(gap.title, kGapTitle);
    EXPECT_EQ(gap.start_time + "-" + gap.end_time + " " + gap.duration, "09:10:00-09:20:00 10'0\"");
    EXPECT_EQ(gap.color, std::optional<std::string>(kGapColor));
    EXPECT_EQ(run.current_timer_index(), 1u);
    EXPECT_EQ(engine.initial_time, 600);
    EXPECT_TRUE(run.timer_running);
    seconds(600);  // 09:20:00: B has begun
    EXPECT_EQ(current().title, "B");
    EXPECT_EQ(engine.initial_time, 601);
    EXPECT_EQ(list.size(), 3u);
    seconds(601);
    EXPECT_EQ(count(kAllDone), 1);
}

TEST_F(RunTest, AfterTheLastEntryOvertimeAndIdleButtonsWithTheLinePrintedOnce) {
    list = {entry("A", "09:00:00", "09:00:10", "00'10\"")};
    set_time("09:00:00");
    run.start_deadline_timer("start");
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

TEST_F(RunTest, HandOverRetimesTheEntriesBehindFromTheNewEnd) {
    list = {entry("A", "09:00:00", "09:00:10", "00'10\""), entry("B", "09:00:10", "09:00:40", "00'30\""),
            entry("C", "09:05:00", "09:06:00", "01'00\"")};
    set_time("09:00:00.5");
    run.start_deadline_timer("start");  // 10 s; the re-flow fills the hole before C
    ASSERT_EQ(list.size(), 4u);
    seconds(10);  // 09:00:10.5, hand-over inside B
    EXPECT_EQ(current().title, "B");
    EXPECT_EQ(current().end_time, "09:00:39");  // now + 29 whole seconds
    // The gap entry and C follow, keeping their lengths.
    EXPECT_EQ(list[2].start_time + "-" + list[2].end_time, "09:00:39-09:04:59");
    EXPECT_EQ(list[3].start_time + "-" + list[3].end_time, "09:04:59-09:05:59");
    EXPECT_EQ(engine.initial_time, 30);
}

// ---- cancel, advance, states

TEST_F(RunTest, AnyStartCommandDuringARunCancelsIt) {
    for (const char* mode : {"start", "advance", "postpone", "scheduled"}) {
        SCOPED_TRACE(mode);
        list = {entry("A", "09:00:00", "10:00:00"), entry("B", "10:00:00", "11:00:00")};
        set_time("09:30:00");
        run.start_deadline_timer("start");
        seconds(5);
        const std::int64_t frozen = showing();
        menu_updates = 0;
        run.start_deadline_timer(mode);
        EXPECT_FALSE(run.timer_running);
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
    set_time("09:40:00.5");
    run.start_deadline_timer("advance");
    EXPECT_EQ(describe(list),
              "A 09:00:00-09:40:00 40'0\" | B 09:40:00-10:10:00 30'00\" | C 10:10:00-10:40:00 30'00\"");
    EXPECT_EQ(list[0].status, kStatusPassed);  // "提前完成" replaced at once by the refresh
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
    engine.toggle_pause();              // resume: 9 s to go, then a 1 s gap entry
    seconds(12);
    EXPECT_EQ(current().title, "B");
    EXPECT_TRUE(engine.is_schedule);
    EXPECT_FALSE(run.timer_running);
}

TEST_F(RunTest, StopwatchDetachesAndTheNextStartCommandClearsBothFlags) {
    list = {entry("A", "09:00:00", "09:00:10", "00'10\""), entry("B", "09:00:10", "09:10:00")};
    set_time("09:00:00");
    run.start_deadline_timer("start");
    engine.counting_down_timer();
    EXPECT_TRUE(run.timer_running);
    EXPECT_FALSE(engine.is_schedule);
    seconds(30);
    EXPECT_EQ(current().title, "A");  // no zero hands over any more
    run.start_deadline_timer("postpone");
    EXPECT_FALSE(run.timer_running);
    EXPECT_FALSE(engine.is_schedule);
    EXPECT_TRUE(engine.paused);
}

TEST_F(RunTest, AQuickCountdownReplacesTheEntrysAndMovesTheRunOnAtItsZero) {
    list = {entry("A", "09:00:00", "10:00:00"), entry("B", "10:00:00", "11:00:00")};
    set_time("09:00:00");
    run.start_deadline_timer("start");
    run.countdown_replaced();
    engine.quick_timer(60);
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
    EXPECT_EQ(current().title, "C");  // not B again, not A's neighbour
    EXPECT_TRUE(errors.empty());
}

TEST_F(RunTest, AnEditedRunningEntryIsStillTheOneCounted) {
    list = {entry("A", "09:00:00", "09:00:10", "00'10\""), entry("B", "09:00:10", "09:10:00")};
    set_time("09:00:00");
    run.start_deadline_timer("start");
    // A edited to 09:20-09:30: the re-flow pushes B behind it.
    save_deadline(list, EditorValues{9, 20, 0, 9, 30, 0, 10, 0, "A2"}, 0, now());
    EXPECT_EQ(current().title, "A2");
    seconds(11);  // the countdown it had; then a gap entry up to B, now behind it
    EXPECT_EQ(current().title, kGapTitle);
    EXPECT_EQ(list.at(*run.current_timer_index() + 1).title, "B");
    EXPECT_EQ(current().end_time, "09:30:00");
}

TEST_F(RunTest, EntriesImportedDuringARunComeAfterTheOldLastOne) {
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

TEST_F(RunTest, ARunWhoseEntryWasDeletedOrClearedEndsAtItsZero) {
    for (bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "cleared" : "deleted");
        out.clear();
        list = {entry("A", "09:00:00", "09:00:10", "00'10\""), entry("B", "09:00:10", "09:10:00")};
        set_time("09:00:00");
        run.start_deadline_timer("start");
        if (clear)
            list.clear();
        else
            list.erase(list.begin());
        EXPECT_FALSE(run.current_timer_index());
        EXPECT_EQ(run.buttons_state().start_label, "取消计时(s)");
        seconds(11);
        EXPECT_EQ(count(kAllDone), 1);
        EXPECT_FALSE(run.timer_running);
        EXPECT_TRUE(engine.counting_up);
        EXPECT_EQ(run.buttons_state(), (RunButtons{"立即开始(s)", true, true, false}));
        EXPECT_EQ(list.size(), clear ? 0u : 1u);
    }
}

TEST_F(RunTest, CancelAfterTheEntryWasDeletedTouchesNoOtherEntry) {
    list = {entry("A", "09:00:00", "09:30:00"), entry("B", "09:30:00", "10:00:00")};
    set_time("09:00:00");
    run.start_deadline_timer("start");
    list.erase(list.begin());
    run.start_deadline_timer("start");
    EXPECT_FALSE(run.timer_running);
    EXPECT_EQ(run.buttons_state().advance_enabled, false);
}

// ---- no negative countdowns, no nesting

TEST_F(RunTest, EntriesOverWhenTheRunReachesThemAreSkippedWithOneErrorLine) {
    list = {entry("A", "09:00:00", "09:00:10", "00'10\""), entry("B", "09:00:10", "09:01:00"),
            entry("C", "09:01:00", "09:02:00"), entry("D", "09:02:00", "09:30:00")};
    set_time("09:00:00");
    run.start_deadline_timer("scheduled");
    run.start_deadline_timer("start");  // cancel
    seconds(200);                       // resumed late: B and C are over by then
    engine.toggle_pause();
    seconds(10);  // 09:03:30
    EXPECT_EQ(count(kNegative), 1);
    EXPECT_EQ(current().title, "D");
    EXPECT_EQ(engine.initial_time, 26 * 60 + 31 + 1);  // from 09:03:29 to 09:30:00, plus one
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
    seconds(299);  // 09:09:59.4
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(current().title, "B");
    EXPECT_EQ(engine.initial_time, 601);
    EXPECT_EQ(max_depth, 1);
    EXPECT_GT(showing(), 0);
}

TEST_F(RunTest, NothingLeftCountsASecondInsteadOfHandingOverInsideTheStart) {
    list = {entry("A", "09:00:00", "09:10:00"), entry("B", "09:10:00", "09:20:00")};
    set_time("09:09:59.5");
    run.start_deadline_timer("scheduled");  // 0 whole seconds left of A
    EXPECT_EQ(current().title, "A");
    EXPECT_EQ(max_depth, 0);
    EXPECT_EQ(engine.initial_time, 1);
    seconds(1);
    EXPECT_EQ(current().title, "B");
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
        jumped = 0;
    }
}

TEST_F(RunTest, AfterALongSleepTheRunMovesOnToWhereThePlanIs) {
    list = {entry("A", "09:00:00", "09:10:00"), entry("B", "09:10:00", "09:20:00"),
            entry("C", "09:20:00", "10:00:00")};
    set_time("09:00:00");
    run.start_deadline_timer("start");
    seconds(60);
    jumped += 25 * 60;  // slept until 09:26
    seconds(1);
    EXPECT_EQ(current().title, "C");
    EXPECT_EQ(count(kNegative), 1);
}

TEST_F(RunTest, PlainCountdownsAndSmallDriftKeepCountingTicks) {
    engine.start_timer(600);
    jumped += 3600;
    seconds(1);
    EXPECT_EQ(showing(), 598);
    list = {entry("A", "09:00:00", "10:00:00")};
    set_time("09:00:00");
    run.start_deadline_timer("start");
    jumped += 1.5;  // within 2 s: not a jump
    seconds(10);
    EXPECT_EQ(showing(), 3590);
    // A quick countdown standing in for the entry's keeps counting ticks.
    run.countdown_replaced();
    engine.quick_timer(60);
    jumped += 600;
    seconds(1);
    EXPECT_EQ(showing(), 58);
    EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace zelkora::schedule
