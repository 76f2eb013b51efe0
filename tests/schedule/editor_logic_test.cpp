/*
 * Tests for the entry editor's logic: reading the hour, minute, second and duration field texts
 * into values, and the recomputation that keeps start, end and duration consistent. The free
 * functions are checked with tables. EntryEditorLogic is then driven through a FakeScheduler,
 * where a recomputation runs 300 clock units after the last change. EditorMemory holds the last
 * duration and the last written end text. It can be shared by several editors, and
 * process_update_end_time uses it to pick which of the three values to derive.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "schedule/editor_logic.h"
#include "schedule_test_util.h"
#include "support/fake_scheduler.h"

namespace zelkora::schedule {
namespace {

using F = EditorField;
using test::at;

// Fields from "H:M:S" start, "H:M:S" end and "min:sec" duration texts.
EditorFields fields(const std::string& start, const std::string& end, const std::string& duration) {
    // Each text is cut at colons into its slots in turn. Once the colons run out, the rest of the
    // slots get empty texts, and parts beyond the last slot are dropped. For example, "10:1.5:00"
    // puts "10", "1.5" and "00" into the three end slots, and ":00:00" leaves the start hour
    // empty.
    EditorFields f;
    const auto put = [&](const std::string& text, std::initializer_list<F> slots) {
        std::size_t from = 0;
        for (F slot : slots) {
            const std::size_t colon = text.find(':', from);
            f[slot] = text.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
            from = colon == std::string::npos ? text.size() : colon + 1;
        }
    };
    put(start, {F::StartHour, F::StartMinute, F::StartSecond});
    put(end, {F::EndHour, F::EndMinute, F::EndSecond});
    put(duration, {F::DurationMinutes, F::DurationSeconds});
    return f;
}

// Rejoining the slots with colons lets each test compare the texts exactly as written, unpadded
// digits included (e.g. "11:30:0").
std::string start_of(const EditorFields& f) {
    return f[F::StartHour] + ":" + f[F::StartMinute] + ":" + f[F::StartSecond];
}
std::string end_of(const EditorFields& f) { return f[F::EndHour] + ":" + f[F::EndMinute] + ":" + f[F::EndSecond]; }
std::string duration_of(const EditorFields& f) { return f[F::DurationMinutes] + ":" + f[F::DurationSeconds]; }

// Negative parts borrow from the next larger unit, overflowing parts carry into it, a negative
// hour clamps to 0, and hours past the day wrap. For example, 0:-1:0 borrows an hour to get 59
// minutes; the hour of -1 then clamps, giving 0:59:0. 23:75:0 carries to 24:15, which wraps to
// 0:15:0.
TEST(NormalizeTime, CarriesBorrowsAndClamps) {
    struct Case { Hms in, out; };
    for (const Case& c : {Case{{10, 0, -60}, {9, 58, 60}}, Case{{5, 0, -1}, {4, 59, 59}},
                          Case{{0, -1, 0}, {0, 59, 0}}, Case{{-1, 30, 0}, {0, 30, 0}},
                          Case{{23, 75, 0}, {0, 15, 0}}, Case{{10, 0, 125}, {10, 2, 5}},
                          Case{{9, 5, 7}, {9, 5, 7}}, Case{{48, 0, 0}, {0, 0, 0}}}) {
        EXPECT_EQ(normalize_time(c.in.hour, c.in.minute, c.in.second), c.out)
            << c.in.hour << "," << c.in.minute << "," << c.in.second;
    }
}

TEST(SafeToFloat, ReadsDecimalNumbersElseZero) {
    struct Case { const char* text; double value; };
    // The whole text, blanks around it aside, must be one number: "1.5x" and "--1" give 0 instead
    // of a prefix value.
    for (const Case& c : {Case{"1.5", 1.5}, Case{" 2 ", 2}, Case{"1e3", 1000}, Case{"-3", -3}, Case{"+4", 4},
                          Case{".5", 0.5}, Case{"", 0}, Case{"abc", 0}, Case{"1.5x", 0}, Case{"--1", 0}}) {
        EXPECT_DOUBLE_EQ(safe_to_float(c.text), c.value) << c.text;
    }
    // Infinity, overflow and NaN are passed through rather than turned into 0; the recompute
    // rejects them later as not finite.
    EXPECT_TRUE(std::isinf(safe_to_float("inf")));
    EXPECT_TRUE(std::isinf(safe_to_float("1e999")));
    EXPECT_TRUE(std::isnan(safe_to_float("nan")));
}

TEST(EditorInitialValues, Adding) {
    // With no entries, start and end are the clock time with the fraction dropped (10:15:07.9
    // becomes 10:15:07) and the duration is 0:0.
    const EditorFields empty = initial_fields_for_add({}, at("10:15:07.9"));
    EXPECT_EQ(start_of(empty), "10:15:07");
    EXPECT_EQ(end_of(empty), "10:15:07");
    EXPECT_EQ(duration_of(empty), "0:0");
    EXPECT_EQ(empty.title, "");

    const DeadlineList list{test::entry("A", "09:00:00", "10:30:00")};
    // With entries, both start and end default to the last entry's end, not the clock.
    EXPECT_EQ(start_of(initial_fields_for_add(list, at("08:00:00"))), "10:30:00");
    EXPECT_EQ(end_of(initial_fields_for_add(list, at("08:00:00"))), "10:30:00");

    // An end that cannot be read: the clock instead.
    const DeadlineList unreadable{make_entry("9:00", "10:00", "1'0\"", "A", "")};
    EXPECT_EQ(start_of(initial_fields_for_add(unreadable, at("08:00:00"))), "08:00:00");
}

TEST(EditorInitialValues, Editing) {
    struct Case { const char* duration; const char* fields; };
    // The M'S" duration text is split into unpadded minutes and seconds, with blanks around the
    // parts allowed (05'07" becomes 5:7). Any other shape fills 0:0.
    for (const Case& c : {Case{"90'00\"", "90:0"}, Case{"05'07\"", "5:7"}, Case{" 3 ' 4 \"", "3:4"},
                          Case{"bad", "0:0"}, Case{"1'2'3\"", "0:0"}, Case{"5'", "0:0"}, Case{"x'5\"", "0:0"}}) {
        const EditorFields f = initial_fields_for_edit(make_entry("09:05:00", "10:35:00", c.duration, "T", ""));
        EXPECT_EQ(duration_of(f), c.fields) << c.duration;
        EXPECT_EQ(start_of(f), "09:05:00");
        EXPECT_EQ(end_of(f), "10:35:00");
        EXPECT_EQ(f.title, "T");
    }
    // A start text with two parts fills hour and minute as given, and the missing second becomes
    // "0".
    EXPECT_EQ(start_of(initial_fields_for_edit(make_entry("9:00", "x", "1'0\"", "", ""))), "9:00:0");
}

// Saving clamps rather than carries. 10:75:0 saves as 10:59:00, unlike normalize_time. 25:-5:99
// becomes 23:00:59. Durations get at least one minute and at most 1440 minutes 59 seconds, so 0:30
// becomes 01'30" and 2000:60 becomes 1440'59". Blanks and a plus sign around a number are
// accepted, and the title is stored untrimmed.
TEST(EditorSave, ReadsWholeNumbersAndClamps) {
    struct Case { const char* start; const char* end; const char* duration; const char* saved; };
    const Case cases[] = {
        {"10:30:00", "10:30:00", "0:0", "10:30:00 10:30:00 01'00\""},  // untouched add dialog
        {"10:00:00", "10:00:00", "0:30", "10:00:00 10:00:00 01'30\""},
        {"10:75:0", "11:15:0", "0:0", "10:59:00 11:15:00 01'00\""},
        {"25:-5:99", " 7 :+8:9", "2000:60", "23:00:59 07:08:09 1440'59\""},
    };
    for (const Case& c : cases) {
        EditorFields f = fields(c.start, c.end, c.duration);
        f.title = " kept as typed ";
        const auto v = read_editor_values(f);
        ASSERT_TRUE(v) << c.start;
        const DeadlineEntry e = make_editor_entry(*v, 0);
        EXPECT_EQ(e.start_time + " " + e.end_time + " " + e.duration, c.saved) << c.start;
        EXPECT_EQ(e.title, " kept as typed ");
    }
    // An empty text, a decimal, a letter or an inner blank in a duration field makes reading fail
    // as a whole.
    for (const char* bad : {"", "1.5", "x", "1 2"}) {
        EditorFields f = fields("10:00:00", "10:00:00", "5:0");
        f[F::DurationMinutes] = bad;
        EXPECT_FALSE(read_editor_values(f)) << bad;
    }
}

// With no memory, the end is start plus duration even if the end changed: 10:00 plus 90 minutes
// writes 11:30:0. A duration that differs from memory also moves the end. A zero duration with a
// later end becomes end minus start. An end that differs from memory while the duration is
// unchanged moves the start back: 00:10 minus 20 minutes wraps to 23:50:0. Fractional minutes
// count in seconds, so 1.5 is 90 s. An out-of-range start is normalised for the sum but left as
// typed in its field.
TEST(Recompute, TheThreeCases) {
    struct Case {
        const char* name;
        EditorMemory memory;
        const char* start; const char* end; const char* duration;
        const char* start_after; const char* end_after; const char* duration_after;
    };
    const Case cases[] = {
        {"first ever: duration case, even after an end change", {}, "10:00:00", "12:00:00", "90:0",
         "10:00:00", "11:30:0", "90:0"},
        {"duration across midnight written as plain numbers", {5400, "0:0:0"}, "23:00:00", "0:0:0", "90:00",
         "23:00:00", "0:30:0", "90:00"},
        {"changed duration moves the end", {0, "10:0:0"}, "10:00:00", "10:0:0", "20:30", "10:00:00",
         "10:20:30", "20:30"},
        {"zero duration, later end: duration = end - start", {0, "10:0:0"}, "10:00:00", "10:45:30", "0:0",
         "10:00:00", "10:45:30", "45:30"},
        {"zero duration, end set back to the start: duration stays 0", {0, "10:0:5"}, "10:00:00", "10:00:00",
         "0:0", "10:00:00", "10:00:00", "0:0"},
        {"end changed with a duration: start = end - duration", {1200, "10:0:0"}, "09:40:00", "00:10:00",
         "20:0", "23:50:0", "00:10:00", "20:0"},
        {"start typed out of range carries into the end", {0, "10:00:00"}, "10:75:00", "10:00:00", "0:0",
         "10:75:00", "11:15:0", "0:0"},
        {"fractional minutes count", {}, "10:00:00", "10:00:00", "1.5:0", "10:00:00", "10:1:30", "1.5:0"},
        {"a duration that is not a number counts as 0", {}, "10:00:00", "11:00:00", "abc:x", "10:00:00",
         "10:0:0", "abc:x"},
    };
    // Each case gets its own copy of the memory, so the cases do not feed one another.
    for (const Case& c : cases) {
        EditorMemory memory = c.memory;
        EditorFields f = fields(c.start, c.end, c.duration);
        const RecomputeResult r = process_update_end_time(f, memory);
        EXPECT_TRUE(r.ok()) << c.name << ": " << r.error;
        EXPECT_EQ(start_of(f), c.start_after) << c.name;
        EXPECT_EQ(end_of(f), c.end_after) << c.name;
        EXPECT_EQ(duration_of(f), c.duration_after) << c.name;
        // Whatever was written is what the memory now holds.
        EXPECT_EQ(memory.last_end_time, end_of(f)) << c.name;
    }
}

// A failure leaves every field as it was and prefixes the error with the diagnostic text. Only the
// end-before-start case still records the new end in memory; read failures leave the remembered
// end alone, and with nothing remembered it stays unset.
TEST(Recompute, Failures) {
    // remembered: the end text in memory before (nullptr: nothing remembered yet)
    struct Case { const char* name; const char* remembered; const char* start; const char* end;
                  const char* duration; const char* error; const char* end_memory; };
    const Case cases[] = {
        {"end before start with zero duration", "10:0:0", "10:00:00", "09:00:00", "0:0",
         "结束时间不能早于开始时间。", "09:00:00"},
        {"empty start field", "10:0:0", ":00:00", "10:00:00", "0:0", "not a whole number: ''", "10:0:0"},
        {"end field not whole", "10:0:0", "10:00:00", "10:1.5:00", "0:0", "not a whole number: '1.5'",
         "10:0:0"},
        {"infinite duration", nullptr, "10:00:00", "10:00:00", "inf:0", "the duration is not a finite number",
         nullptr},
    };
    for (const Case& c : cases) {
        EditorMemory memory;
        // A remembered end is always paired with a zero duration here.
        if (c.remembered) memory = {0.0, std::string(c.remembered)};
        EditorFields f = fields(c.start, c.end, c.duration);
        const EditorFields before = f;
        const RecomputeResult r = process_update_end_time(f, memory);
        EXPECT_EQ(r.error, c.error) << c.name;
        EXPECT_EQ(r.diagnostic(), std::string("输入无效：") + c.error) << c.name;
        EXPECT_EQ(f, before) << c.name;
        EXPECT_EQ(memory.last_end_time.value_or("<none>"), c.end_memory ? c.end_memory : "<none>") << c.name;
    }
}

// Each test builds editors on a fake clock, a memory shared by all of them, and one stream that
// collects their printed diagnostics.
class EditorLogicTest : public ::testing::Test {
protected:
    testing::FakeScheduler clock;
    EditorMemory memory;
    std::ostringstream diagnostics;
};

TEST_F(EditorLogicTest, OneRecomputationPerBurstAndNoneFromItsOwnWrites) {
    EntryEditorLogic editor(clock, memory, fields("10:00:00", "10:00:00", "0:0"), &diagnostics);
    int rewrites = 0;
    editor.on_fields_rewritten([&](const EditorFields&) { ++rewrites; });

    // The first change at time 0 arms the timer. The second at 200 restarts it, so nothing runs at
    // 300; the recompute runs at 500, 300 after the last change.
    editor.set_field(F::DurationMinutes, "3");
    clock.advance(200);
    editor.set_field(F::DurationMinutes, "30");  // still typing: the timer starts again
    clock.advance(299);
    EXPECT_EQ(end_of(editor.fields()), "10:00:00");
    clock.advance(1);
    EXPECT_EQ(end_of(editor.fields()), "10:30:0");
    // Writing the derived end reports the rewrite once to the callback, but does not count as a
    // change that would arm another recompute.
    EXPECT_EQ(rewrites, 1);
    EXPECT_FALSE(editor.recompute_pending());  // its own writes arm nothing

    // The widget echoing the written texts is no change either.
    editor.set_field(F::EndMinute, "30");
    // EndMinute already holds "30" from the recompute, so writing the same text is no change and
    // arms no timer.
    EXPECT_FALSE(editor.recompute_pending());
    clock.advance(10'000);
    EXPECT_EQ(rewrites, 1);
}

TEST_F(EditorLogicTest, NextStartChangeMovesTheEndInsteadOfBeingUndone) {
    EntryEditorLogic editor(clock, memory, fields("10:00:00", "10:00:00", "0:0"), &diagnostics);
    editor.set_field(F::DurationMinutes, "30");
    clock.advance(300);
    // Memory now holds the 30-minute duration and the written end. Changing only the start takes
    // the duration case, giving 11:30:0, instead of keeping the old end.
    editor.set_field(F::StartHour, "11");
    clock.advance(300);
    EXPECT_EQ(start_of(editor.fields()), "11:00:00");
    EXPECT_EQ(end_of(editor.fields()), "11:30:0");
    // Only the end changes while the duration matches memory, so the start is derived: 12:30:0
    // minus 30 minutes is 12:0:0.
    editor.set_field(F::EndHour, "12");  // now the end: start follows
    clock.advance(300);
    EXPECT_EQ(start_of(editor.fields()), "12:0:0");
}

TEST_F(EditorLogicTest, FailurePrintsTheDiagnosticAndWritesNothing) {
    EntryEditorLogic editor(clock, memory, fields("10:00:00", "10:00:00", "0:0"), &diagnostics);
    // Memory is set after construction, so the editor reads it when the timer fires, not when it
    // is built.
    memory = {0.0, std::string("10:00:00")};
    editor.set_field(F::EndHour, "9");
    clock.advance(300);
    // The end 9:00:00 lies before the start with a zero duration, so one diagnostic line is
    // printed and the typed texts stay.
    EXPECT_EQ(diagnostics.str(), "输入无效：结束时间不能早于开始时间。\n");
    EXPECT_EQ(end_of(editor.fields()), "9:00:00");
    EXPECT_EQ(duration_of(editor.fields()), "0:0");
    editor.touch();  // a key release re-arms without a change
    EXPECT_TRUE(editor.recompute_pending());
}

TEST_F(EditorLogicTest, EditorsKeepTheirOwnValues) {
    EntryEditorLogic first(clock, memory, fields("09:00:00", "09:00:00", "0:0"), &diagnostics);
    EntryEditorLogic second(clock, memory, fields("14:00:00", "14:00:00", "0:0"), &diagnostics);
    first.set_field(F::DurationMinutes, "15");
    // Setting the title arms this editor's own timer, but its texts need no recompute. Only the
    // first editor's end moves, by its 15 minutes.
    second.set_title("B");
    clock.advance(300);
    EXPECT_EQ(end_of(first.fields()), "9:15:0");
    EXPECT_EQ(end_of(second.fields()), "14:00:00");  // not recomputed by the other editor
    EXPECT_EQ(second.values()->title, "B");
    EXPECT_EQ(first.values()->start_hour, 9);
}

// Destroying the editor removes its armed timer from the clock, so advancing later runs nothing
// and the shared memory never receives a duration.
TEST_F(EditorLogicTest, ClosingCancelsThePendingRecomputation) {
    {
        EntryEditorLogic editor(clock, memory, fields("09:00:00", "09:00:00", "0:0"), &diagnostics);
        editor.set_field(F::DurationMinutes, "15");
        EXPECT_EQ(clock.pending(), 1u);
    }
    EXPECT_EQ(clock.pending(), 0u);
    clock.advance(1000);
    EXPECT_FALSE(memory.last_duration);
}

}  // namespace
}  // namespace zelkora::schedule
