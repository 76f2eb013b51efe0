/*
 * Drives the timer engine on a hand-advanced FakeScheduler and checks, through a Recorder
 * listener, what it redraws, which sounds it plays and which ticks it leaves armed. Time moves
 * only through advance, so every tick runs inside it and each expectation is read at an exact
 * millisecond.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/fake_scheduler.h"
#include "timer/timer_engine.h"

namespace zelkora {
namespace {

using testing::FakeScheduler;

// Records what the engine asks of the world, one word per call.
struct Recorder : TimerListener {
    // One word per listener call, in order; label redraws go to shown instead.
    std::vector<std::string> calls;
    TimerEngine* engine = nullptr;
    std::function<void()> on_deadline;
    bool glyph_paused = false;
    // time_remaining at each label redraw, read through engine, which must be set before the first
    // redraw.
    std::vector<std::int64_t> shown;

    void update_time_label() override { shown.push_back(engine->time_remaining); }
    void play_alert_sound() override { calls.push_back("alert"); }
    void play_time_up_sound() override { calls.push_back("time_up"); }
    void update_deadline_status() override {
        calls.push_back("deadline");
        if (on_deadline) on_deadline();
    }
    void set_pause_glyph(bool paused) override { glyph_paused = paused; }
    void hide_error_label() override { calls.push_back("hide_error"); }
    void update_menu_item() override { calls.push_back("menu"); }

    int count(const std::string& what) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), what));
    }
};

class EngineTest : public ::testing::Test {
protected:
    FakeScheduler clock;
    Recorder world;
    // Declared after clock and world because members are built in declaration order and the engine
    // is built from both.
    TimerEngine engine{clock, world};

    void SetUp() override {
        world.engine = &engine;
        engine.init(1200, 300);
    }
    void seconds(int n) { clock.advance(n * 1000LL); }
    // The latest redraw; needs at least one.
    std::int64_t shown() const { return world.shown.back(); }
};

// For 60 the start shows 59 at once, 59 ticks later 00 while still counting down, and the 60th
// tick sounds time-up once and enters overtime at 1.
TEST_F(EngineTest, CountdownShowsOneLessAtOnceThenOvertimeAfterItsLength) {
    engine.quick_timer(60);
    EXPECT_EQ(shown(), 59);
    EXPECT_FALSE(world.glyph_paused);
    seconds(59);
    EXPECT_EQ(shown(), 0);
    EXPECT_FALSE(engine.counting_up);
    EXPECT_EQ(world.count("time_up"), 0);
    seconds(1);
    EXPECT_EQ(world.count("time_up"), 1);
    EXPECT_TRUE(engine.counting_up);
    EXPECT_EQ(shown(), 1);
    seconds(2);
    EXPECT_EQ(shown(), 3);
    EXPECT_EQ(world.count("time_up"), 1);
    EXPECT_EQ(clock.pending(), 1u);
}

TEST_F(EngineTest, TimeUpIsSilentOnlyForAStartFromZero) {
    struct Case { std::int64_t start; int time_up; };
    // The fixture's engine is reused; each start runs one tick past zero, and a start at 0 goes
    // straight into overtime without a sound.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 1}}) {
        world.calls.clear();
        engine.start_timer(c.start);
        seconds(static_cast<int>(c.start) + 1);
        EXPECT_EQ(world.count("time_up"), c.time_up) << "start " << c.start;
        EXPECT_TRUE(engine.counting_up);
    }
}

TEST_F(EngineTest, StopwatchAndCountdownModeShowOvertimeOneAtOnceSilently) {
    engine.counting_down_timer();
    EXPECT_TRUE(engine.counting_up);
    EXPECT_EQ(shown(), 1);
    // Cleared by hand so the start-up entry point acts; on a running engine it does nothing.
    engine.running = false;
    engine.start_timer_on_startup(kModeCountdown, 1200, 0);
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(engine.initial_time, 0);
    EXPECT_EQ(world.count("time_up"), 0);
}

TEST_F(EngineTest, StartUpModes) {
    struct Case { const char* mode; std::int64_t last; std::int64_t shown; std::int64_t initial; bool up; };
    // Countdown mode counts up from 0; the default and any unknown mode show 1199 of 1200;
    // resume-last shows last minus one but keeps 1200 as the starting value.
    const Case cases[] = {
        {kModeCountdown, 50, 1, 0, true},
        {kModeDefaultCountdown, 50, 1199, 1200, false},
        {kModeResumeLast, 50, 49, 1200, false},
        {"something else", 50, 1199, 1200, false},
        {kModeResumeLast, -7, 1, 1200, true},  // a negative value counts from 0
    };
    for (const Case& c : cases) {
        // A fresh scheduler and engine per case, so no running state carries over.
        FakeScheduler s;
        Recorder r;
        TimerEngine e(s, r);
        r.engine = &e;
        e.init(1200, 300);
        e.start_timer_on_startup(c.mode, 1200, c.last);
        EXPECT_EQ(r.shown.back(), c.shown) << c.mode;
        EXPECT_EQ(e.initial_time, c.initial) << c.mode;
        EXPECT_EQ(e.counting_up, c.up) << c.mode;
        EXPECT_TRUE(e.running);
        // The entry point's second call changes nothing.
        e.start_timer_on_startup(kModeCountdown, 1200, 0);
        EXPECT_EQ(r.shown.back(), c.shown) << c.mode;
    }
}

TEST_F(EngineTest, ResumeLastAtZeroSoundsTimeUpAtTheFirstTick) {
    // With last at 0 the first tick runs inside the call, so time-up has sounded with no time
    // advanced.
    engine.start_timer_on_startup(kModeResumeLast, 1200, 0);
    EXPECT_EQ(world.count("time_up"), 1);
    EXPECT_TRUE(engine.counting_up);
    engine.reset_timer();
    EXPECT_EQ(engine.time_remaining, 1200);  // reset goes to the default, not the resumed value
}

TEST_F(EngineTest, PauseHoldsAndResumeTicksAtOnceWithOnePendingTick) {
    engine.quick_timer(100);
    seconds(10);
    EXPECT_EQ(shown(), 89);
    engine.toggle_pause();
    EXPECT_TRUE(world.glyph_paused);
    seconds(5);
    EXPECT_EQ(shown(), 89);
    EXPECT_EQ(clock.pending(), 0u);  // the pending tick ran out and armed nothing
    // Resuming ticks at once, 89 to 88, and aims the next tick a second later.
    engine.toggle_pause();
    EXPECT_FALSE(world.glyph_paused);
    EXPECT_EQ(shown(), 88);
    seconds(1);
    EXPECT_EQ(shown(), 87);
    EXPECT_EQ(clock.pending(), 1u);
}

// Pause at 300 ms, resume at 500 ms: the resume's tick takes 99 to 98, the tick armed before the
// pause is not left behind, and the next falls at 1500 ms.
TEST_F(EngineTest, QuickPauseResumeWithinASecondKeepsOneTickPending) {
    engine.quick_timer(100);
    clock.advance(300);
    engine.toggle_pause();
    clock.advance(200);
    engine.toggle_pause();
    EXPECT_EQ(shown(), 98);
    EXPECT_EQ(clock.pending(), 1u);
    clock.advance(999);
    EXPECT_EQ(shown(), 98);
    clock.advance(1);
    EXPECT_EQ(shown(), 97);
}

TEST_F(EngineTest, ResetReturnsToTheStartingValue) {
    engine.quick_timer(60);
    seconds(10);
    // Reset shows the starting 60, not 59, and keeps running.
    engine.reset_timer();
    EXPECT_EQ(shown(), 60);
    seconds(1);
    EXPECT_EQ(shown(), 59);  // counts on without a break

    seconds(61);  // into overtime
    ASSERT_TRUE(engine.counting_up);
    engine.reset_timer();
    EXPECT_FALSE(engine.counting_up);
    EXPECT_EQ(shown(), 60);

    // Reset while paused keeps the pause: three seconds later nothing has moved.
    engine.toggle_pause();
    engine.reset_timer();
    seconds(3);
    EXPECT_EQ(shown(), 60);
    EXPECT_TRUE(engine.paused);
}

TEST_F(EngineTest, PreAlertSoundsOnceWhenACountdownCrossesTheAlertTime) {
    // With the alert at 5 the start shows 9, three ticks reach 6 and the fourth reaches 5.
    engine.alert_time = 5;
    engine.quick_timer(10);
    seconds(3);
    EXPECT_EQ(world.count("alert"), 0);  // 06 left
    seconds(1);
    EXPECT_EQ(world.count("alert"), 1);  // 05 left
    engine.reset_timer();
    seconds(20);
    EXPECT_EQ(world.count("alert"), 1);  // not again after a reset, never in overtime
    // Only a new start re-arms the alert: 9 at once, and five ticks pass 5.
    engine.quick_timer(10);
    seconds(5);
    EXPECT_EQ(world.count("alert"), 2);  // a new start may sound it again
}

TEST_F(EngineTest, NoPreAlertForACountdownStartingAtOrBelowTheAlertTime) {
    engine.alert_time = 300;
    // Both starts are at or below 300, so neither crosses the alert time.
    engine.quick_timer(60);
    engine.quick_timer(300);
    seconds(400);
    EXPECT_EQ(world.count("alert"), 0);
}

TEST_F(EngineTest, ScheduleZeroHandsOverWithoutRedrawOrTick) {
    // In a schedule, reaching zero calls update_deadline_status instead of entering overtime.
    engine.is_schedule = true;
    engine.quick_timer(2);
    seconds(1);
    const auto redraws = world.shown.size();
    seconds(1);
    EXPECT_EQ(world.count("deadline"), 1);
    EXPECT_EQ(world.shown.size(), redraws);
    EXPECT_EQ(clock.pending(), 0u);
    // Nested starts from the hand-over keep one pending tick.
    world.on_deadline = [&] { engine.start_timer(3); };
    engine.quick_timer(1);
    seconds(1);
    EXPECT_EQ(shown(), 2);
    EXPECT_EQ(clock.pending(), 1u);
}

TEST_F(EngineTest, StopwatchClearsTheScheduleFlag) {
    engine.is_schedule = true;
    engine.counting_down_timer();
    EXPECT_FALSE(engine.is_schedule);
    // Reaching zero now enters overtime instead of handing over.
    engine.quick_timer(1);
    seconds(1);
    EXPECT_EQ(world.count("deadline"), 0);
}

TEST_F(EngineTest, TicksAimAtMonotonicDeadlinesEvenWhenTheyFireLate) {
    // However late a tick runs, the next one is still aimed at start + k seconds.
    for (const std::int64_t lateness : {30, 400, 999}) {
        FakeScheduler s;
        Recorder r;
        TimerEngine e(s, r);
        r.engine = &e;
        s.set_lateness(lateness);
        e.quick_timer(1000);
        const std::int64_t start = s.now_ms();
        for (int k = 1; k <= 5; ++k) {
            ASSERT_EQ(s.next_deadline(), start + k * 1000) << "lateness " << lateness << ", tick " << k;
            // Advances to just when tick k runs; with lateness 999, tick 3 runs at start + 3999,
            // shows 996 and leaves the next deadline 1 ms away.
            s.advance(s.next_deadline() + lateness - s.now_ms());
            EXPECT_EQ(s.now_ms(), start + k * 1000 + lateness);
            EXPECT_EQ(r.shown.back(), 1000 - 1 - k) << "lateness " << lateness;
        }
    }
}

TEST_F(EngineTest, TenMinutesWithEveryTickLateStillEndAtTenMinutes) {
    clock.set_lateness(30);
    // Each of the 600 ticks is 30 ms late, yet the lateness never adds up, since every deadline
    // stays at start + k s.
    engine.quick_timer(600);
    clock.advance(599'000 + 30);  // tick 599, late: 00:00
    EXPECT_EQ(shown(), 0);
    EXPECT_FALSE(engine.counting_up);
    // At 600 s + 29 ms tick 600 is still 1 ms off.
    clock.advance(999);
    EXPECT_EQ(world.count("time_up"), 0);
    clock.advance(1);  // tick 600 at 600 s + 30 ms
    EXPECT_EQ(world.count("time_up"), 1);
    EXPECT_TRUE(engine.counting_up);
    EXPECT_EQ(shown(), 1);
}

TEST_F(EngineTest, StartsHideTheWarningGlyphAndRelabelTheMenu) {
    engine.quick_timer(5);
    EXPECT_EQ(world.count("hide_error"), 1);
    EXPECT_EQ(world.count("menu"), 1);
    engine.toggle_pause();
    EXPECT_EQ(world.count("menu"), 2);
    engine.cancel_pending_tick();
    EXPECT_EQ(clock.pending(), 0u);
}

}  // namespace
}  // namespace zelkora

namespace zelkora {
namespace {

TEST_F(EngineTest, NextTickAfterFollowsTheRunningEngineOnly) {
    engine.quick_timer(100);
    const std::int64_t start = clock.now_ms();
    // The first tick deadline strictly after the given time; at 2500 ms that is 3000 ms, and none
    // while paused.
    EXPECT_EQ(engine.next_tick_after(start), start + 1000);
    EXPECT_EQ(engine.next_tick_after(start + 1000), start + 2000);  // strictly after
    clock.advance(2500);
    EXPECT_EQ(engine.next_tick_after(clock.now_ms()), start + 3000);
    engine.toggle_pause();
    EXPECT_EQ(engine.next_tick_after(clock.now_ms()), std::nullopt);
}

}  // namespace
}  // namespace zelkora
