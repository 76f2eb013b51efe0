/*
 * Tests for the re-flow and save rules of a schedule list. adjust_subsequent_entries walks the
 * list from an index. It pushes each entry that overlaps the one before it to start at that
 * entry's end, keeping its own duration. It fills each hole with a gap entry, then sorts by start
 * within a plan that may cross midnight. save_deadline adds or replaces an entry, cuts the first
 * entry an added one overlaps, and re-flows. make_editor_entry builds the saved record and its
 * status from the clock. Failures throw ScheduleError, and the tests pin exactly which partial
 * changes remain afterwards.
 */
#include <gtest/gtest.h>

#include "schedule/reflow.h"
#include "schedule_test_util.h"

namespace zelkora::schedule {
namespace {

using test::at;
using test::describe;
using test::entry;

// Seconds since midnight are split into parts: "09:05:00" reads as 32700, which gives 32700/3600 =
// 9, 32700/60 % 60 = 5 and 32700 % 60 = 0.
EditorValues values(const std::string& start, const std::string& end, int minutes, int seconds = 0,
                    const std::string& title = "N") {
    const auto s = read_time_of_day(start), e = read_time_of_day(end);
    return EditorValues{int(s / 3600), int(s / 60 % 60), int(s % 60), int(e / 3600), int(e / 60 % 60),
                        int(e % 60), minutes, seconds, title};
}

// A start up to 12 hours before the previous end counts as the same day and so as an overlap; more
// than 12 hours counts as the next day and so as a hole. For example, 08:00:00 behind an end at
// 20:00:00 is pushed to 20:00:00, while 07:59:59 gets a 719'59" gap in front of it. Entries at or
// before the start index are not compared with the one before them, and a start index at or past
// the end only sorts.
TEST(Reflow, PushesOverlapsAndFillsHolesThenSorts) {
    struct Case {
        const char* name;
        DeadlineList list;
        std::size_t from;
        const char* expected;
    };
    const Case cases[] = {
        {"hole gets a padded gap entry",
         {entry("A", "09:00:00", "10:00:00"), entry("B", "11:00:00", "12:00:00")}, 0,
         "A 09:00:00-10:00:00 60'00\" | 等待间隙 10:00:00-11:00:00 60'00\" | B 11:00:00-12:00:00 60'00\""},
        {"five-second hole",
         {entry("A", "09:00:00", "10:00:00"), entry("B", "10:00:05", "11:00:00")}, 0,
         "A 09:00:00-10:00:00 60'00\" | 等待间隙 10:00:00-10:00:05 00'05\" | B 10:00:05-11:00:00 59'55\""},
        {"overlap pushed by its own duration, not its span",
         {entry("A", "09:00:00", "10:00:00"), entry("B", "09:50:00", "09:50:30", "01'30\"")}, 0,
         "A 09:00:00-10:00:00 60'00\" | B 10:00:00-10:01:30 01'30\""},
        {"entries moved past the old end are still visited",
         {entry("A", "09:00:00", "10:00:00"), entry("B", "11:00:00", "12:00:00"),
          entry("C", "11:30:00", "12:30:00")}, 0,
         "A 09:00:00-10:00:00 60'00\" | 等待间隙 10:00:00-11:00:00 60'00\" | "
         "B 11:00:00-12:00:00 60'00\" | C 12:00:00-13:00:00 60'00\""},
        {"entry at start_index and before are not compared",
         {entry("A", "09:00:00", "10:00:00"), entry("B", "09:30:00", "10:30:00"),
          entry("C", "11:00:00", "11:30:00")}, 1,
         "A 09:00:00-10:00:00 60'00\" | B 09:30:00-10:30:00 60'00\" | "
         "等待间隙 10:30:00-11:00:00 30'00\" | C 11:00:00-11:30:00 30'00\""},
        {"start_index at the end only sorts",
         {entry("B", "10:00:00", "11:00:00"), entry("A", "08:00:00", "09:00:00")}, 1,
         "A 08:00:00-09:00:00 60'00\" | B 10:00:00-11:00:00 60'00\""},
        {"start_index past the end only sorts",
         {entry("B", "10:00:00", "11:00:00"), entry("A", "08:00:00", "09:00:00")}, 7,
         "A 08:00:00-09:00:00 60'00\" | B 10:00:00-11:00:00 60'00\""},
        {"a push past midnight pushes the evening behind it too",
         {entry("A", "22:00:00", "23:30:00"), entry("B", "23:00:00", "23:45:00"),
          entry("C", "23:50:00", "23:55:00")}, 0,
         "A 22:00:00-23:30:00 90'00\" | B 23:30:00-00:15:00 45'00\" | C 00:15:00-00:20:00 05'00\""},
        {"a plan across midnight keeps its order",
         {entry("A", "23:59:43", "23:59:53"), entry("B", "23:59:53", "00:00:08"),
          entry("C", "00:00:08", "00:00:18"), entry("D", "00:00:23", "00:00:33")}, 0,
         "A 23:59:43-23:59:53 00'10\" | B 23:59:53-00:00:08 00'15\" | C 00:00:08-00:00:18 00'10\" | "
         "等待间隙 00:00:18-00:00:23 00'05\" | D 00:00:23-00:00:33 00'10\""},
        {"a hole over midnight gets its gap entry",
         {entry("A", "23:00:00", "23:50:00"), entry("B", "00:10:00", "01:00:00")}, 0,
         "A 23:00:00-23:50:00 50'00\" | 等待间隙 23:50:00-00:10:00 20'00\" | B 00:10:00-01:00:00 50'00\""},
        {"a start up to 12 h before the entry before it ends: the same day",
         {entry("A", "08:00:00", "20:00:00"), entry("B", "08:00:00", "09:00:00")}, 0,
         "A 08:00:00-20:00:00 720'00\" | B 20:00:00-21:00:00 60'00\""},
        {"a start more than 12 h before it: the next day",
         {entry("A", "08:00:00", "20:00:00"), entry("B", "07:59:59", "09:00:00")}, 0,
         "A 08:00:00-20:00:00 720'00\" | 等待间隙 20:00:00-07:59:59 719'59\" | B 07:59:59-09:00:00 60'01\""},
        {"sorting keeps the night behind the evening",
         {entry("A", "23:00:00", "23:50:00"), entry("B", "00:10:00", "01:00:00"),
          entry("C", "00:05:00", "00:10:00")}, 2,
         "A 23:00:00-23:50:00 50'00\" | C 00:05:00-00:10:00 05'00\" | B 00:10:00-01:00:00 50'00\""},
        {"unnormalised texts are compared normalised, not rewritten",
         {entry("A", "09:00:00", "10:00:00"), make_entry("9:30:0", "10:30:0", "60'00\"", "B", "")}, 0,
         "A 09:00:00-10:00:00 60'00\" | B 10:00:00-11:00:00 60'00\""},
        {"stable sort for equal starts",
         {entry("B", "10:00:00", "10:00:00", "00'00\""), entry("C", "10:00:00", "10:00:00", "00'00\""),
          entry("A", "08:00:00", "09:00:00")}, 5,
         "A 08:00:00-09:00:00 60'00\" | B 10:00:00-10:00:00 00'00\" | C 10:00:00-10:00:00 00'00\""},
    };
    // Each case is taken by value, so the list that is changed in place is a fresh copy every
    // time.
    for (Case c : cases) {
        adjust_subsequent_entries(c.list, c.from);
        EXPECT_EQ(describe(c.list), c.expected) << c.name;
    }
}

TEST(Reflow, HolesOfASecondOrTwoGetTheirGapEntries) {
    for (const char* b_start : {"10:00:01", "10:00:02"}) {
        DeadlineList list{entry("A", "09:00:00", "10:00:00"), entry("B", b_start, "11:00:00")};
        adjust_subsequent_entries(list, 0);
        ASSERT_EQ(list.size(), 3u) << b_start;
        EXPECT_EQ(list[1].title + " " + list[1].start_time + "-" + list[1].end_time,
                  std::string(kGapTitle) + " 10:00:00-" + b_start);
        // The gap duration is padded to two digits, built here from the last character of the
        // start: "10:00:02"[7] is '2', giving 00'02".
        EXPECT_EQ(list[1].duration, std::string("00'0") + b_start[7] + "\"");
        EXPECT_EQ(list[2].start_time, b_start);  // not pushed, not moved
    }
}

// B's negative duration leads from its start back to its end, 08:10:00 minus 20 minutes being
// 07:50:00, so B counts as the moment 07:50:00. C is compared with A's end 08:00:00 and pushed to
// 08:00:00-08:30:00, while B itself is left as it is.
TEST(Reflow, AnEntryEndedBeforeItBeganStaysWhereItEnded) {
    // B was ended at 07:50, before its start at 08:10; A still ran until 08:00.
    DeadlineList list{entry("A", "07:00:00", "08:00:00"), entry("B", "08:10:00", "07:50:00", "-20'0\""),
                      entry("C", "07:50:00", "08:20:00")};
    adjust_subsequent_entries(list, 0);
    EXPECT_EQ(describe(list),
              "A 07:00:00-08:00:00 60'00\" | B 08:10:00-07:50:00 -20'0\" | C 08:00:00-08:30:00 30'00\"");
    // Ended before a hole: the hole up to its end gets its gap entry, in front of it.
    list = {entry("A", "07:00:00", "07:30:00"), entry("B", "08:10:00", "07:50:00", "-20'0\""),
            entry("C", "07:50:00", "08:20:00")};
    // Here A ends at 07:30:00, before B's moment at 07:50:00. The hole up to that moment gets a
    // gap, and C, starting at 07:50:00, is not pushed.
    adjust_subsequent_entries(list, 0);
    EXPECT_EQ(describe(list),
              "A 07:00:00-07:30:00 30'00\" | 等待间隙 07:30:00-07:50:00 20'00\" | B 08:10:00-07:50:00 -20'0\" | "
              "C 07:50:00-08:20:00 30'00\"");
}

// A gap entry is waiting, light grey and without extras, and the entry behind it keeps the status
// it had.
TEST(Reflow, GapEntriesAreComplete) {
    DeadlineList list{entry("A", "09:00:00", "10:00:00"), entry("B", "11:00:00", "12:00:00")};
    adjust_subsequent_entries(list, 0);
    ASSERT_EQ(list.size(), 3u);
    const DeadlineEntry& gap = list[1];
    EXPECT_EQ(gap.status, kStatusWaiting);
    EXPECT_EQ(gap.color, std::optional<std::string>("lightgray"));
    EXPECT_TRUE(gap.extras.is_null());
    EXPECT_EQ(list[2].status, kStatusWaiting);  // the re-flow sets no status
}

// C's start "9:00" cannot be read, so the walk throws when it reaches C. The gap already added
// between A and B stays, and D stays last because the sort never runs.
TEST(Reflow, FailureKeepsEarlierChangesAndSkipsTheSort) {
    DeadlineList list{entry("A", "09:00:00", "10:00:00"), entry("B", "10:30:00", "11:00:00"),
                      make_entry("9:00", "12:00:00", "30'00\"", "C", ""),
                      entry("D", "08:00:00", "08:30:00")};
    try {
        adjust_subsequent_entries(list, 0);
        FAIL();
    } catch (const ScheduleError& e) {
        EXPECT_STREQ(e.what(), "Invalid time format: 9:00");
    }
    EXPECT_EQ(describe(list),
              "A 09:00:00-10:00:00 60'00\" | 等待间隙 10:00:00-10:30:00 30'00\" | "
              "B 10:30:00-11:00:00 30'00\" | C 9:00-12:00:00 30'00\" | D 08:00:00-08:30:00 30'00\"");
}

// The overlapping B would need its duration to be pushed; "xx" cannot be read, so B keeps its old
// times.
TEST(Reflow, UnreadableDurationLeavesTheEntryAsItWas) {
    DeadlineList list{entry("A", "09:00:00", "10:00:00"), entry("B", "09:30:00", "10:30:00", "xx")};
    EXPECT_THROW(adjust_subsequent_entries(list, 0), ScheduleError);
    EXPECT_EQ(describe(list), "A 09:00:00-10:00:00 60'00\" | B 09:30:00-10:30:00 xx");
}

// The push adds only the duration's remainder within a day to 10:00:00, so the new end is a time
// of day however large the count; the duration text itself is kept.
TEST(Reflow, AnyLengthPushesToATimeOfDay) {
    // The largest count a duration reads as: only its remainder in the day counts.
    DeadlineList list{entry("A", "09:00:00", "10:00:00"),
                      entry("B", "09:30:00", "10:30:00", "99999999999999999999'0\"")};
    adjust_subsequent_entries(list, 0);
    EXPECT_EQ(describe(list),
              "A 09:00:00-10:00:00 60'00\" | B 10:00:00-01:30:07 99999999999999999999'0\"");
}

TEST(Reflow, UnreadableSortKeyLeavesTheWalkDoneButUnsorted) {
    DeadlineList list{make_entry("x", "09:00:00", "60'00\"", "X", ""),
                      entry("A", "09:00:00", "10:00:00"), entry("B", "11:00:00", "12:00:00")};
    // Walking from index 1 never reads X's start, so the gap between A and B is added; the sort
    // then needs X's start and throws, leaving X first.
    EXPECT_THROW(adjust_subsequent_entries(list, 1), ScheduleError);
    EXPECT_EQ(describe(list),
              "X x-09:00:00 60'00\" | A 09:00:00-10:00:00 60'00\" | 等待间隙 10:00:00-11:00:00 60'00\" | "
              "B 11:00:00-12:00:00 60'00\"");
}

// Entries of 5 seconds every 8 seconds leave 9999 holes of 3 seconds each, so the list grows to
// 10000 + 9999 = 19999 entries, and the last entry starts at 9999 * 8 = 79992 seconds, unmoved.
TEST(Reflow, TenThousandHolesInOnePass) {
    DeadlineList list;
    for (int i = 0; i < 10000; ++i) {
        const std::int64_t start = i * 8;
        list.push_back(make_entry(format_time_of_day(start), format_time_of_day(start + 5), "00'05\"",
                                  "E", kStatusWaiting));
    }
    adjust_subsequent_entries(list, 0);
    ASSERT_EQ(list.size(), 19999u);
    EXPECT_EQ(list[1].title, kGapTitle);
    EXPECT_EQ(list[1].duration, "00'03\"");
    EXPECT_EQ(list.back().start_time, format_time_of_day(9999 * 8));
}

TEST(EditorEntry, TextsAndEditorStatus) {
    // The status follows the clock against the span: 09:30:00 inside 09:05:00-10:00:00 is the
    // current slot, half a second past the end is passed, and before the start is waiting. No
    // colour is set.
    const DeadlineEntry e = make_editor_entry(values("09:05:00", "10:00:00", 55, 0, "晨会"), at("09:30:00"));
    EXPECT_EQ(describe({e}), "晨会 09:05:00-10:00:00 55'00\"");
    EXPECT_EQ(e.status, kStatusCurrentSlot);
    EXPECT_FALSE(e.color);
    EXPECT_EQ(make_editor_entry(values("09:05:00", "10:00:00", 55), at("10:00:00.5")).status, kStatusPassed);
    EXPECT_EQ(make_editor_entry(values("09:05:00", "10:00:00", 55), at("09:00:00")).status, kStatusWaiting);
}

// Adding returns the new entry's index. Only the first entry the new span overlaps is cut, into a
// before-part and an after-part around the new entry; later entries are pushed by the re-flow,
// holes are kept, and spans that merely touch do not overlap. Split parts get padded durations
// computed from their own spans, e.g. 09:00:00-09:00:05 gives 00'05".
TEST(SaveDeadline, AddingSplitsTheFirstOverlapAndReflows) {
    struct Case {
        const char* name;
        DeadlineList list;
        EditorValues added;
        const char* expected;
        std::size_t position;
    };
    const Case cases[] = {
        {"inside an entry: before-part, new, after-part",
         {entry("A", "09:00:00", "10:00:00")}, values("09:20:00", "09:40:00", 20),
         "A 09:00:00-09:20:00 20'00\" | N 09:20:00-09:40:00 20'00\" | A 09:40:00-10:00:00 20'00\"", 1},
        {"over two entries: only the first is cut, the second pushed",
         {entry("A", "09:00:00", "10:00:00"), entry("B", "10:00:00", "11:00:00")},
         values("09:30:00", "10:30:00", 60),
         "A 09:00:00-09:30:00 30'00\" | N 09:30:00-10:30:00 60'00\" | B 10:30:00-11:30:00 60'00\"", 1},
        {"covering the beginning: only the after-part is left, behind the new entry",
         {entry("A", "09:00:00", "10:00:00")}, values("08:30:00", "09:30:00", 60),
         "N 08:30:00-09:30:00 60'00\" | A 09:30:00-10:00:00 30'00\"", 0},
        {"covering it whole: the entry stays and is pushed behind",
         {entry("A", "09:00:00", "09:30:00"), entry("B", "09:30:00", "10:00:00")},
         values("08:30:00", "09:45:00", 75),
         "N 08:30:00-09:45:00 75'00\" | A 09:45:00-10:15:00 30'00\" | B 10:15:00-10:45:00 30'00\"", 0},
        {"covering the beginning of the second entry",
         {entry("A", "08:00:00", "09:00:00"), entry("B", "09:30:00", "10:00:00")},
         values("09:15:00", "09:45:00", 30),
         "A 08:00:00-09:00:00 60'00\" | N 09:15:00-09:45:00 30'00\" | B 09:45:00-10:00:00 15'00\"", 1},
        {"no overlap: put in start order, holes stay",
         {entry("A", "09:00:00", "10:00:00"), entry("B", "13:00:00", "14:00:00")},
         values("11:00:00", "12:00:00", 60),
         "A 09:00:00-10:00:00 60'00\" | N 11:00:00-12:00:00 60'00\" | B 13:00:00-14:00:00 60'00\"", 1},
        {"no overlap, between a morning and an evening",
         {entry("A", "08:00:00", "09:00:00"), entry("B", "22:00:00", "23:00:00")},
         values("09:30:00", "10:00:00", 30),
         "A 08:00:00-09:00:00 60'00\" | N 09:30:00-10:00:00 30'00\" | B 22:00:00-23:00:00 60'00\"", 1},
        {"no overlap, after midnight in a night's plan",
         {entry("A", "23:00:00", "23:50:00"), entry("B", "00:10:00", "01:00:00")},
         values("00:00:00", "00:05:00", 5),
         "A 23:00:00-23:50:00 50'00\" | N 00:00:00-00:05:00 05'00\" | B 00:10:00-01:00:00 50'00\"", 1},
        {"touching spans do not overlap",
         {entry("A", "09:00:00", "10:00:00"), entry("B", "11:00:00", "12:00:00")},
         values("10:00:00", "11:00:00", 60),
         "A 09:00:00-10:00:00 60'00\" | N 10:00:00-11:00:00 60'00\" | B 11:00:00-12:00:00 60'00\"", 1},
        {"parts keep title and status, get padded durations",
         {entry("A", "09:00:00", "09:10:00", "10'00\"", kStatusPassed)}, values("09:00:05", "09:09:00", 1),
         "A 09:00:00-09:00:05 00'05\" | N 09:00:05-09:09:00 01'00\" | A 09:09:00-09:10:00 01'00\"", 1},
    };
    for (Case c : cases) {
        // std::nullopt as the index means adding a new entry rather than editing one; 08:00:00 is
        // the clock used for the status.
        EXPECT_EQ(save_deadline(c.list, c.added, std::nullopt, at("08:00:00")), c.position) << c.name;
        EXPECT_EQ(describe(c.list), c.expected) << c.name;
    }
}

TEST(SaveDeadline, CoveringTheBeginningAddsNoTimeToTheDay) {
    // The tail of the covered entry used to stay twice: a full re-flow then
    // ended the day 30 minutes late.
    DeadlineList list{entry("A", "09:00:00", "10:00:00")};
    // The save is followed by a full re-flow from the top: only the after-part of A is left behind
    // N, so the day still ends at 10:00:00 with two entries.
    save_deadline(list, values("08:30:00", "09:30:00", 60), std::nullopt, at("08:00:00"));
    adjust_subsequent_entries(list, 0);
    EXPECT_EQ(list.back().end_time, "10:00:00");
    EXPECT_EQ(list.size(), 2u);
}

// Each entry keeps an id through cuts, pushes, edits and sorting; index_of finds the current
// position of an id or nothing.
TEST(SaveDeadline, EntriesKeepTheirIdentity) {
    DeadlineList list{entry("A", "09:00:00", "10:00:00"), entry("B", "10:00:00", "11:00:00"),
                      entry("C", "12:00:00", "13:00:00")};
    const EntryId a = list[0].id, b = list[1].id, c = list[2].id;
    EXPECT_TRUE(a != b && b != c && a != c);
    const auto where = [&](EntryId id) -> const DeadlineEntry& { return list.at(index_of(list, id).value()); };
    // Covering C's beginning: what is left of C is still C.
    save_deadline(list, values("11:30:00", "12:30:00", 60), std::nullopt, at("07:00:00"));
    // The remaining part of C after the cut keeps C's id.
    EXPECT_EQ(where(c).start_time, "12:30:00");
    // Splitting A around a new entry: the before-part is A, the after-part new.
    save_deadline(list, values("09:20:00", "09:40:00", 20), std::nullopt, at("07:00:00"));
    // When A is split, the before-part keeps A's id and the after-part gets a new one.
    EXPECT_EQ(where(a).end_time, "09:20:00");
    // Editing B to start first: sorted to the top, still B.
    save_deadline(list, values("08:00:00", "08:30:00", 30, 0, "B2"), *index_of(list, b), at("07:00:00"));
    EXPECT_EQ(where(b).title, "B2");
    EXPECT_EQ(index_of(list, b), 0u);
    for (std::size_t i = 0; i < list.size(); ++i)
        for (std::size_t k = i + 1; k < list.size(); ++k) EXPECT_NE(list[i].id, list[k].id);
    // No entry carries id 0, so looking it up finds nothing.
    EXPECT_FALSE(index_of(list, 0));
}

TEST(SaveDeadline, SplitPartsCopyTitleAndStatusWithoutColour) {
    DeadlineList list{make_gap_entry("09:00:00", "10:00:00", "60'00\"")};
    // Cutting a gap entry copies its title and status into both parts but not its light grey
    // colour.
    save_deadline(list, values("09:20:00", "09:40:00", 20), std::nullopt, at("08:00:00"));
    ASSERT_EQ(list.size(), 3u);
    for (std::size_t i : {0u, 2u}) {
        EXPECT_EQ(list[i].title, kGapTitle);
        EXPECT_EQ(list[i].status, kStatusWaiting);
        EXPECT_FALSE(list[i].color);
    }
}

TEST(SaveDeadline, EditingReplacesTheRecordAndReflowsFromIt) {
    DeadlineList list{make_gap_entry("09:00:00", "10:00:00", "60'00\""), entry("B", "11:00:00", "12:00:00")};
    list[0].extras = nlohmann::ordered_json{{"note", "x"}};
    // Editing index 0 writes the record whole, so its colour and extras are dropped. The re-flow
    // from it turns the rest of the hole before B into a 30-minute gap.
    EXPECT_EQ(save_deadline(list, values("09:00:00", "10:30:00", 90, 0, "A"), 0, at("08:00:00")), 0u);
    EXPECT_EQ(describe(list),
              "A 09:00:00-10:30:00 90'00\" | 等待间隙 10:30:00-11:00:00 30'00\" | B 11:00:00-12:00:00 60'00\"");
    EXPECT_FALSE(list[0].color);  // a record written whole
    EXPECT_TRUE(list[0].extras.is_null());
}

TEST(SaveDeadline, EditedEntryIsSortedIntoItsNewPlace) {
    DeadlineList list{entry("A", "09:00:00", "10:00:00"), entry("B", "10:00:00", "11:00:00")};
    // The edited B now starts first and is sorted to the top. Its status comes from the clock at
    // save time: 08:10:00 falls inside 08:00:00-08:30:00.
    save_deadline(list, values("08:00:00", "08:30:00", 30, 0, "B"), 1, at("08:10:00"));
    EXPECT_EQ(describe(list), "B 08:00:00-08:30:00 30'00\" | A 09:00:00-10:00:00 60'00\"");
    EXPECT_EQ(list[0].status, kStatusCurrentSlot);  // until the next table refresh
}

TEST(SaveDeadline, SavedDurationDrivesLaterPushes) {
    // A 30-second span is saved with the clamped 1'30"; pushed later, it keeps 1'30".
    DeadlineList list{entry("A", "09:00:00", "10:00:00")};
    save_deadline(list, values("10:00:00", "10:00:30", 1, 30), std::nullopt, at("08:00:00"));
    EXPECT_EQ(describe(list), "A 09:00:00-10:00:00 60'00\" | N 10:00:00-10:00:30 01'30\"");
    // Extending A to 10:00:10 pushes N to start there, and N keeps its saved 1'30", so it ends at
    // 10:01:40.
    save_deadline(list, values("09:00:00", "10:00:10", 60, 10, "A"), 0, at("08:00:00"));
    EXPECT_EQ(describe(list), "A 09:00:00-10:00:10 60'10\" | N 10:00:10-10:01:40 01'30\"");
}

TEST(SaveDeadline, UnreadableTextInTheOverlapSearchChangesNothing) {
    DeadlineList list{entry("A", "09:00:00", "10:00:00"), make_entry("9:00", "11:00:00", "1'0\"", "B", "")};
    const DeadlineList before = list;
    // The overlap search reads B's start "9:00" and throws before any change, so the list stays
    // equal to its copy.
    EXPECT_THROW(save_deadline(list, values("12:00:00", "12:30:00", 30), std::nullopt, at("08:00:00")),
                 ScheduleError);
    EXPECT_EQ(list, before);
}

TEST(SaveDeadline, ReflowFailureKeepsTheInsertionUnsorted) {
    DeadlineList list{entry("B", "10:00:00", "11:00:00"), entry("A", "09:00:00", "10:00:00"),
                      make_entry("10:30:00", "bad", "1'0\"", "C", "")};
    // The insertion and the cut of B are done first. A, starting 2 hours before the new end
    // 11:00:00, counts as an overlap and is pushed to 11:00:00. The re-flow then throws on C's end
    // "bad", so the list is left unsorted with C last.
    EXPECT_THROW(save_deadline(list, values("10:20:00", "10:40:00", 20), std::nullopt, at("08:00:00")),
                 ScheduleError);
    EXPECT_EQ(describe(list),
              "B 10:00:00-10:20:00 20'00\" | N 10:20:00-10:40:00 20'00\" | B 10:40:00-11:00:00 20'00\" | "
              "A 11:00:00-12:00:00 60'00\" | C 10:30:00-bad 1'0\"");
}

TEST(SaveDeadline, EditingOutOfRangeChangesNothing) {
    DeadlineList list{entry("A", "09:00:00", "10:00:00")};
    // Index 3 lies outside a one-entry list, so the edit throws and the list keeps its single
    // entry.
    EXPECT_THROW(save_deadline(list, values("09:00:00", "10:00:00", 60), 3, at("08:00:00")), ScheduleError);
    EXPECT_EQ(list.size(), 1u);
}

}  // namespace
}  // namespace zelkora::schedule
