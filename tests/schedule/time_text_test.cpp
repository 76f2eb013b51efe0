/*
 * Tests the text forms of clock times and durations and the status rule built on them. Times are
 * read strictly by parse_time_of_day and read_time_of_day, or leniently by
 * ensure_seconds_in_time_format, which clamps and pads. Durations are minutes and seconds written
 * as m'ss" and read back by parse_duration, with counts beyond 64 bits saturating. The last test
 * fixes which status a span gets at a given moment, including fractions of a second and spans that
 * cross midnight.
 */
#include <gtest/gtest.h>

#include <QTime>

#include <limits>

#include "schedule/time_text.h"
#include "schedule_test_util.h"

namespace zelkora::schedule {
namespace {

using test::at;

// Seconds wrap into one day: -60 is 23:59:00 and kDaySeconds + 5 is 00:00:05. format_clock drops
// the fraction rather than rounding 10:15:07.9 up.
TEST(TimeText, WritesTimeOfDayWrappingPastMidnight) {
    EXPECT_EQ(format_time_of_day(0), "00:00:00");
    EXPECT_EQ(format_time_of_day(9 * 3600 + 5 * 60 + 7), "09:05:07");
    EXPECT_EQ(format_time_of_day(-60), "23:59:00");
    EXPECT_EQ(format_time_of_day(kDaySeconds + 5), "00:00:05");
    EXPECT_EQ(format_clock(at("10:15:07") + 0.9), "10:15:07");
    EXPECT_DOUBLE_EQ(seconds_of_day(QTime(10, 15, 7, 900)), at("10:15:07.9"));
}

TEST(TimeText, StrictReading) {
    struct Case { const char* text; std::int64_t seconds; };
    // 9:5:7 is 9*3600 + 5*60 + 7 = 32707; single digits are accepted.
    for (const Case& c : {Case{"00:00:00", 0}, Case{"9:5:7", 32707}, Case{"23:59:59", 86399},
                          Case{"09:05:00", 32700}}) {
        EXPECT_EQ(parse_time_of_day(c.text), c.seconds) << c.text;
    }
    // Strict reading refuses two or four fields, out-of-range parts, blanks, three-digit hours,
    // signs, letters and empty parts.
    for (const char* bad : {"12:00", "24:00:00", "10:60:00", "10:00:60", "1:2:3:4", " 9:00:00",
                            "9:00:00 ", "009:00:00", "-1:00:00", "+9:00:00", "a:b:c", "", "::"}) {
        EXPECT_FALSE(parse_time_of_day(bad)) << bad;
    }
    // read_time_of_day throws a ScheduleError carrying the text where parse_time_of_day returns
    // empty.
    try {
        read_time_of_day("9:00");
        FAIL();
    } catch (const ScheduleError& e) {
        EXPECT_STREQ(e.what(), "Invalid time format: 9:00");
    }
}

TEST(TimeText, NormalisingClampsAndPads) {
    struct Case { const char* in; const char* out; };
    // Blanks and signs are allowed, then each part is clamped to its range: 25 becomes 23, 75
    // becomes 59, -3 becomes 0. A 20-digit hour saturates and then clamps to 23.
    for (const Case& c : {Case{"9:5:7", "09:05:07"}, Case{"25:75:-3", "23:59:00"},
                          Case{" 8 : 30 : 0 ", "08:30:00"}, Case{"+7:-1:99", "07:00:59"},
                          Case{"10:00:00", "10:00:00"}, Case{"99999999999999999999:0:0", "23:00:00"}}) {
        EXPECT_EQ(ensure_seconds_in_time_format(c.in), c.out) << c.in;
    }
}

TEST(TimeText, NormalisingFailsWithTheText) {
    // Two or four fields, and parts that are not whole numbers, cannot be normalised; the message
    // carries the text.
    for (const char* bad : {"12:00", "1:2:3:4", "a:0:0", "1.5:0:0", "", "::"}) {
        try {
            ensure_seconds_in_time_format(bad);
            FAIL() << bad;
        } catch (const ScheduleError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Invalid time format: ") + bad);
        }
    }
}

TEST(DurationText, WritesPaddedAndUnpaddedWithFloor) {
    struct Case { std::int64_t seconds; const char* padded; const char* unpadded; };
    // Minutes are the floor of seconds/60 and seconds the remainder 0 to 59, so -61 is -2 minutes
    // plus 59, written -2'59". Padded writes at least two digits per field.
    for (const Case& c : {Case{300, "05'00\"", "5'0\""}, Case{5, "00'05\"", "0'5\""},
                          Case{7200, "120'00\"", "120'0\""}, Case{-30, "-1'30\"", "-1'30\""},
                          Case{-60, "-1'00\"", "-1'0\""}, Case{-61, "-2'59\"", "-2'59\""},
                          Case{0, "00'00\"", "0'0\""}}) {
        EXPECT_EQ(format_duration(c.seconds, DurationStyle::Padded), c.padded) << c.seconds;
        EXPECT_EQ(format_duration(c.seconds, DurationStyle::Unpadded), c.unpadded) << c.seconds;
    }
}

TEST(DurationText, Reading) {
    struct Case { const char* text; std::optional<std::int64_t> seconds; };
    // A text needs an apostrophe with numbers on both sides; as the cases show, blanks and double
    // quotes around the numbers are ignored and anything after a second apostrophe is dropped.
    for (const Case& c : {Case{"90'00\"", 5400}, Case{"0'75\"", 75}, Case{"5'0\"", 300},
                          Case{"-1'30\"", -30}, Case{" 2 ' 3 \"", 123}, Case{"2'3", 123},
                          Case{"2'3\"'junk", 123}, Case{"2'\"3\"\"", 123},
                          Case{"90", std::nullopt}, Case{"a'00\"", std::nullopt},
                          Case{"1'x\"", std::nullopt}, Case{"1'\"", std::nullopt}}) {
        EXPECT_EQ(parse_duration(c.text), c.seconds) << c.text;
    }
    EXPECT_THROW(read_duration("90"), ScheduleError);
}

TEST(DurationText, CountsOutOfRangeSaturateAndEveryWrittenDurationReadsBack) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    struct Case { const char* text; std::int64_t seconds; };
    // kMax is 153722867280912930 * 60 + 7, so 7 seconds reach it exactly and 8 saturate. Likewise
    // -153722867280912931 * 60 + 52 is kMin: 53 gives kMin + 1, and 51 would fall below, so it
    // stays kMin.
    for (const Case& c : {Case{"99999999999999999999'1\"", kMax}, Case{"-99999999999999999999'0\"", kMin},
                          Case{"0'-99999999999999999999\"", kMin}, Case{"153722867280912930'7\"", kMax},
                          Case{"153722867280912930'8\"", kMax}, Case{"153722867280912929'67\"", kMax},
                          Case{"-153722867280912931'52\"", kMin}, Case{"-153722867280912931'53\"", kMin + 1},
                          Case{"-153722867280912931'51\"", kMin}, Case{"1'9223372036854775807\"", kMax}}) {
        EXPECT_EQ(parse_duration(c.text), c.seconds) << c.text;
    }
    // Each extreme, written either way, reads back unchanged; kMin needs the floor form with 52
    // seconds.
    for (const std::int64_t s : {kMin, kMin + 1, kMin + 59, kMax - 60, kMax}) {
        EXPECT_EQ(parse_duration(format_duration(s, DurationStyle::Padded)), s) << s;
        EXPECT_EQ(parse_duration(format_duration(s, DurationStyle::Unpadded)), s) << s;
    }
    EXPECT_EQ(format_duration(kMin, DurationStyle::Unpadded), "-153722867280912931'52\"");
}

TEST(DurationText, Normalising) {
    struct Case { const char* in; const char* out; };
    // A text with both marks is kept as it is. One without the closing mark gets it, and an empty
    // minute or second part becomes 0, as '5 becomes 0'5".
    for (const Case& c : {Case{"05'00\"", "05'00\""}, Case{"5'0\"", "5'0\""},
                          Case{"garbage'\"", "garbage'\""},  // both marks: left alone
                          Case{"30'15", "30'15\""}, Case{"30'", "30'0\""}, Case{"30''5", "30'0'5\""},
                          Case{"'5", "0'5\""}, Case{" '", "0 '0\""}}) {
        const std::string out = ensure_duration_format(c.in);
        EXPECT_EQ(out, c.out) << c.in;
        // Whatever the refresh completes reads.
        EXPECT_TRUE(parse_duration(out) || std::string(c.in).find('"') != std::string::npos) << c.in;
    }
    // Nothing to complete it into: unreadable, said so.
    for (const char* bad : {"x'5", "1'y"}) {
        try {
            ensure_duration_format(bad);
            ADD_FAILURE() << bad;
        } catch (const ScheduleError& e) {
            EXPECT_EQ(e.what(), std::string("Invalid duration format: ") + bad);
        }
    }
    // A completed text reads as it was written.
    EXPECT_EQ(parse_duration(ensure_duration_format("30'15")), 30 * 60 + 15);
    // Without an apostrophe there is nothing to complete, and the text is refused.
    try {
        ensure_duration_format("90");
        FAIL();
    } catch (const ScheduleError& e) {
        EXPECT_STREQ(e.what(), "Invalid duration format: 90");
    }
}

// Blanks around a signed number are allowed and values beyond int64 saturate; decimals, exponents,
// double signs, trailing letters and a blank after the sign are refused.
TEST(WholeNumber, SignsBlanksAndSaturation) {
    EXPECT_EQ(parse_whole_number(" -5 "), -5);
    EXPECT_EQ(parse_whole_number("+07"), 7);
    EXPECT_EQ(parse_whole_number("99999999999999999999"), std::numeric_limits<std::int64_t>::max());
    for (const char* bad : {"", " ", "1.5", "1e3", "--1", "5a", "- 5"})
        EXPECT_FALSE(parse_whole_number(bad)) << bad;
}

// Both ends are inclusive, so at 10:00:00 the span runs and at 10:00:00.001 it has passed. Under
// status_at a span crossing midnight is Passed at 23:30 and Waiting at 00:30, unlike in
// refresh_entries.
TEST(StatusRule, InclusiveEndsFractionsAndMidnight) {
    struct Case { const char* start; const char* end; const char* now; const char* status; };
    const Case cases[] = {
        {"09:00:00", "10:00:00", "08:59:59.999", kStatusWaiting},
        {"09:00:00", "10:00:00", "09:00:00", kStatusRunning},
        {"09:00:00", "10:00:00", "10:00:00", kStatusRunning},
        {"09:00:00", "10:00:00", "10:00:00.001", kStatusPassed},
        {"23:00:00", "01:00:00", "23:30:00", kStatusPassed},   // crosses midnight:
        {"23:00:00", "01:00:00", "00:30:00", kStatusWaiting},  // never Running
        {"23:00:00", "01:00:00", "01:00:00.5", kStatusPassed},
        {"10:00:00", "10:00:00", "10:00:00", kStatusRunning},
    };
    for (const Case& c : cases) {
        const auto s = read_time_of_day(c.start), e = read_time_of_day(c.end);
        EXPECT_STREQ(status_at(s, e, at(c.now)), c.status) << c.start << "-" << c.end << " @" << c.now;
        // editor_status_at gives the same answers, except that Running becomes kStatusCurrentSlot.
        const char* editor = std::string(c.status) == kStatusRunning ? kStatusCurrentSlot : c.status;
        EXPECT_STREQ(editor_status_at(s, e, at(c.now)), editor);
    }
}

}  // namespace
}  // namespace zelkora::schedule
