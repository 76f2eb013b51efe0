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
        {"12:00:00", "00:00:00", "12:00:00"},    // later that day: a hole, however long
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
        {"09:00:00", "09:00:00", "09:00:00"},    // no length: the same moment, not a day
        {"09:00:01", "09:00:00", "09:00:01"},
        {"08:59:59", "09:00:00", "+08:59:59"},   // earlier: the next day
        {"00:00:00", "23:59:59", "+00:00:00"},   // across midnight
        {"+00:00:00", "+00:00:00", "+00:00:00"},
        {"23:59:59", "+00:00:00", "+23:59:59"},
    };
    for (const Case& c : cases) {
        const std::int64_t end = plan(c.end) % kDay;
        EXPECT_EQ(end_after(end, plan(c.start)), plan(c.expected)) << c.end << " from " << c.start;
    }
}

}  // namespace
}  // namespace zelkora::schedule
