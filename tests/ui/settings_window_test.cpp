/*
 * Checks the settings window's number handling: splitting stored second counts into displayed
 * fields, reading a field as a signed whole number, and summing fields back into seconds, where
 * overflow yields no value.
 */
#include <gtest/gtest.h>

#include "ui/settings_window.h"

namespace zelkora::ui {
namespace {

// Hours are floored, so minutes and seconds stay within 0..59: -30 s is -1 h plus 59 min 30 s
// (-3600 + 3570), and -1 s of alert is -1 min plus 59 s. Padding is to at least two digits, so
// 360000 s shows "100".
TEST(SettingsNumbers, HoursFloorRemaindersNeverNegativeAtLeastTwoDigits) {
    struct Case {
        std::int64_t default_time, alert_time;
        QStringList shown;
    };
    const Case cases[] = {
        {1200, 300, {"00", "20", "00", "05", "00"}},
        {0, 0, {"00", "00", "00", "00", "00"}},
        {360000, 6000, {"100", "00", "00", "100", "00"}},
        {3599, 59, {"00", "59", "59", "00", "59"}},
        {-30, -1, {"-1", "59", "30", "-1", "59"}},
        {-36000, -600, {"-10", "00", "00", "-10", "00"}},
    };
    for (const Case& c : cases) {
        const SettingsNumbers n = settings_numbers(c.default_time, c.alert_time);
        EXPECT_EQ(QStringList({n.hours, n.minutes, n.seconds, n.alert_minutes, n.alert_seconds}), c.shown)
            << c.default_time << " " << c.alert_time;
    }
}

TEST(FieldNumber, SignedDecimalWholeNumbersWithBlanks) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    const Case cases[] = {
        {"20", 20},   {" 07 ", 7},  {"-30", -30}, {"+5", 5},     {"\t12\n", 12},
        {"", {}},     {"  ", {}},   {"-", {}},    {"1.5", {}},   {"1e3", {}},
        {"12a", {}},  {"- 3", {}},  {"0x10", {}}, {"1 2", {}},   {"9223372036854775807", 9223372036854775807},
        {"9223372036854775808", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(field_number(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(SecondsFromFields, SummedWithoutLimitsUntil64BitsOverflow) {
    // Three fields are hours, minutes and seconds, two are minutes and seconds: 3600 + 5400 - 30 =
    // 8970 and 300 - 1 = 299.
    EXPECT_EQ(seconds_from_fields("1", "90", "-30"), 8970);
    EXPECT_EQ(seconds_from_fields("0", "90", "0"), 5400);
    EXPECT_EQ(seconds_from_fields("100", "0", "0"), 360000);
    EXPECT_EQ(seconds_from_fields("5", "-1"), 299);
    EXPECT_EQ(seconds_from_fields("1", "", "0"), std::nullopt);
    // 2562047788015215 × 3600 = 9223372036854774000 still fits in int64, but adding 30 min 8 s
    // (1808) passes 9223372036854775807 by one.
    EXPECT_EQ(seconds_from_fields("2562047788015215", "0", "0"), 2562047788015215 * 3600);
    EXPECT_EQ(seconds_from_fields("2562047788015216", "0", "0"), std::nullopt);
    EXPECT_EQ(seconds_from_fields("2562047788015215", "30", "8"), std::nullopt);  // the sum overflows
}

}  // namespace
}  // namespace zelkora::ui
