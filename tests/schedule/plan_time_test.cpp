#include <gtest/gtest.h>

#include "schedule/plan_time.h"
#include "schedule_test_util.h"

namespace zelkora::schedule {
namespace {

using test::at;

constexpr std::int64_t kDay = kDaySeconds;

// Plan times written as "HH:MM:SS" on the plan's first day, "+HH:MM:SS" on the
// day after it.
std::int64_t plan(const std::string& text) {
    return text[0] == '+' ? kDay + static_cast<std::int64_t>(at(text.substr(1)))
                          : static_cast<std::int64_t>(at(text));
}

TEST(PlanTime, StartAfterAtTheTwelveHourEdge) {
    struct Case {
        const char* start;         // time of day
        const char* previous_end;  // plan time
        const char* expected;      // plan time
    };
    const Case cases[] = {
        {"21:00:00", "21:00:00", "21:00:00"},    // starts where the one before ends
        {"22:00:00", "21:00:00", "22:00:00"},    // a hole
        {"09:00:01", "21:00:00", "09:00:01"},    // less than 12 h before that end: an overlap
        {"09:00:00", "21:00:00", "09:00:00"},    // exactly 12 h before: still an overlap
        {"08:59:59", "21:00:00", "+08:59:59"},   // more than 12 h before: the next day
        {"00:00:00", "+12:00:00", "+00:00:00"},  // the edge on a later day
        {"23:59:59", "+12:00:00", "+23:59:59"},
        {"12:00:00", "00:00:00", "12:00:00"},  // later that day: a hole, however long
        {"23:00:00", "00:00:00", "23:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(start_after(static_cast<std::int64_t>(at(c.start)), plan(c.previous_end)), plan(c.expected))
            << c.start << " behind " << c.previous_end;
    // Exactly 12 h before against one second more, with the end just before midnight.
    EXPECT_EQ(start_after(plan("11:59:59"), plan("23:59:59")), plan("11:59:59"));
    EXPECT_EQ(start_after(plan("11:59:58"), plan("23:59:59")), plan("+11:59:58"));
}

TEST(PlanTime, EndAfterAtTheEndEqualsStartEdge) {
    struct Case {
        const char* end;       // time of day
        const char* start;     // plan time
        const char* expected;  // plan time
    };
    const Case cases[] = {
        {"09:00:00", "09:00:00", "09:00:00"},  // no length: the same moment, not a day
        {"09:00:01", "09:00:00", "09:00:01"},
        {"08:59:59", "09:00:00", "+08:59:59"},  // earlier: the next day
        {"00:00:00", "23:59:59", "+00:00:00"},  // across midnight
        {"+00:00:00", "+00:00:00", "+00:00:00"},
        {"23:59:59", "+00:00:00", "+23:59:59"},
    };
    for (const Case& c : cases) {
        const std::int64_t end = plan(c.end) % kDay;
        EXPECT_EQ(end_after(end, plan(c.start)), plan(c.expected)) << c.end << " from " << c.start;
    }
}

TEST(PlanTime, WhereTheClockStandsInAPlan) {
    struct Case {
        const char* first;  // the plan: one entry per pair of times
        const char* last;
        const char* now;
        const char* clock;   // clock_in_plan: "-" before the plan's first day
        const char* placed;  // place_in_plan
    };
    const Case cases[] = {
        // Just after midnight: ahead before midnight, over for 12 hours after its end, then ahead again.
        {"00:01:00", "00:03:00", "23:59:24", "-23:59:24", "23:59:24"},
        {"00:01:00", "00:03:00", "12:03:00", "12:03:00", "12:03:00"},
        {"00:01:00", "00:03:00", "12:03:01", "-12:03:01", "12:03:01"},
        // A day plan: over until midnight, ahead from then on.
        {"08:00:00", "17:00:00", "23:59:59", "23:59:59", "23:59:59"},
        {"08:00:00", "17:00:00", "05:00:00", "05:00:00", "05:00:00"},
        // A morning plan is over for 12 hours only.
        {"08:00:00", "09:00:00", "21:00:00", "21:00:00", "21:00:00"},
        {"08:00:00", "09:00:00", "21:00:01", "-21:00:01", "21:00:01"},
        // Across midnight: on the day it holds the reading.
        {"22:00:00", "02:00:00", "01:00:00", "+01:00:00", "+01:00:00"},
        {"22:00:00", "02:00:00", "14:00:00", "+14:00:00", "+14:00:00"},
        {"22:00:00", "02:00:00", "14:00:01", "14:00:01", "14:00:01"},
    };
    const auto plan_time = [](const std::string& t) {
        if (t[0] == '-') return at(t.substr(1)) - static_cast<double>(kDay);
        return t[0] == '+' ? at(t.substr(1)) + static_cast<double>(kDay) : at(t);
    };
    for (const Case& c : cases) {
        const DeadlineList list{test::entry("A", c.first, c.last)};
        const std::vector<PlanSpan> laid = lay_out(list);
        EXPECT_EQ(clock_in_plan(at(c.now), laid), plan_time(c.clock))
            << c.first << "-" << c.last << " at " << c.now;
        EXPECT_EQ(place_in_plan(at(c.now), laid), plan_time(c.placed))
            << c.first << "-" << c.last << " at " << c.now;
    }
}

TEST(PlanTime, AnEntryEndedBeforeItBeganIsTheMomentItEnded) {
    struct Case {
        DeadlineList list;
        std::vector<std::pair<std::string, std::string>> spans;  // plan times
    };
    const Case cases[] = {
        // Ended at 07:50:06, 9'54" before its start: the next entry follows from then.
        {{test::entry("A", "08:00:00", "07:50:06", "-10'6\""), test::entry("B", "07:50:06", "08:00:06")},
         {{"07:50:06", "07:50:06"}, {"07:50:06", "08:00:06"}}},
        // Ended the evening before its first day: that evening is the plan's first day.
        {{test::entry("A", "00:10:00", "23:50:00", "-20'0\""), test::entry("B", "23:50:00", "00:20:00")},
         {{"23:50:00", "23:50:00"}, {"23:50:00", "+00:20:00"}}},
        // A negative duration that does not lead from its start to its end: an ordinary entry.
        {{test::entry("A", "08:00:00", "07:50:00", "-5'0\"")}, {{"08:00:00", "+07:50:00"}}},
    };
    for (const Case& c : cases) {
        const std::vector<PlanSpan> laid = lay_out(c.list);
        ASSERT_EQ(laid.size(), c.spans.size());
        for (std::size_t i = 0; i < laid.size(); ++i) {
            EXPECT_EQ(laid[i].start, plan(c.spans[i].first)) << test::describe(c.list) << " #" << i;
            EXPECT_EQ(laid[i].end, plan(c.spans[i].second)) << test::describe(c.list) << " #" << i;
        }
    }
}

}  // namespace
}  // namespace zelkora::schedule
