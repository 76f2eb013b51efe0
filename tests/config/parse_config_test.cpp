/*
 * Checks parse_config, which turns the text of a configuration file into Settings, or into no
 * value when the text is not acceptable JSON. Each table case names only the fields that differ
 * from the defaults. fields_of flattens Settings into name/text pairs, so one map comparison
 * covers every field and also catches a change to any default. A value of the wrong type or out of
 * range falls back to its own default. The window position is kept as written and, when missing,
 * is centred on the given screen using the final size. Sound paths are kept only if the supplied
 * existence check accepts them.
 */
#include "config/config.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

namespace zelkora::config {
namespace {

const Builtins kBuiltins{"/res/warning_time.wav", "/res/time_up.wav"};
constexpr ScreenSize kScreen{1920, 1080};

bool exists_in_test(const std::string& path) {
    // Only these paths count as existing, so sound cases can tell kept paths from ones that fall
    // back. The second entry is the UTF-8 bytes that the escaped-sound case expects.
    static const std::set<std::string> files{"/sounds/ding.wav", "/sounds/\xe5\xa3\xb0\xe9\x9f\xb3.wav"};
    return files.count(path) != 0;
}

using Fields = std::map<std::string, std::string>;

// "none" without the section; else each key as key=text, "-" for an absent one.
std::string hotkeys_text(const std::optional<Hotkeys>& keys) {
    if (!keys) return "none";
    const auto one = [](const std::optional<std::string>& key) { return key.value_or("-"); };
    // An empty key stays empty after "=", which keeps it apart from an absent key shown as "-".
    return "pause=" + one(keys->pause) + " reset=" + one(keys->reset) + " show=" + one(keys->show);
}

Fields fields_of(const Settings& s) {
    // The stream's default formatting prints 0.65 as "0.65" and 1.0 as "1", matching the texts in
    // the table.
    std::ostringstream opacity;
    opacity << s.opacity;
    return {
        {"window_width", std::to_string(s.window_width)},
        {"window_height", std::to_string(s.window_height)},
        {"window_x", std::to_string(s.window_x)},
        {"window_y", std::to_string(s.window_y)},
        {"default_width", std::to_string(s.default_width)},
        {"default_height", std::to_string(s.default_height)},
        {"opacity", opacity.str()},
        {"bg_color", s.bg_color},
        {"fg_color", s.fg_color},
        {"alert_fg_color", s.alert_fg_color},
        {"default_time", std::to_string(s.default_time)},
        {"default_alert_time", std::to_string(s.default_alert_time)},
        {"last_time_remaining", std::to_string(s.last_time_remaining)},
        {"alert_sound", s.alert_sound},
        {"time_up_sound", s.time_up_sound},
        {"url_to_open", s.url_to_open},
        {"default_mode", s.default_mode},
        {"deadline_timers", s.deadline_timers.dump()},
        {"hotkeys", hotkeys_text(s.hotkeys)},
    };
}

// Every field at its default on a 1920 x 1080 screen, written out so that the
// defaults themselves are checked too.
Fields default_fields() {
    // The centred position comes from the screen and the default size: x = (1920 - 380) / 2 = 770
    // and y = (1080 - 150) / 2 = 465. The URL is the fallback one, because parsing writes no file.
    return {
        {"window_width", "380"},
        {"window_height", "150"},
        {"window_x", "770"},
        {"window_y", "465"},
        {"default_width", "380"},
        {"default_height", "150"},
        {"opacity", "1"},
        {"bg_color", "#D35400"},
        {"fg_color", "white"},
        {"alert_fg_color", "black"},
        {"default_time", "1200"},
        {"default_alert_time", "300"},
        {"last_time_remaining", "0"},
        {"alert_sound", "/res/warning_time.wav"},
        {"time_up_sound", "/res/time_up.wav"},
        {"url_to_open", kFallbackUrl},
        {"default_mode", "countdown"},
        {"deadline_timers", "[]"},
        {"hotkeys", "none"},
    };
}

struct ReadCase {
    const char* name;
    std::string text;
    Fields differences;  // fields not listed must be at their default
};

// A window 400 wide sits at x 760 by default.
const Fields kWidth400{{"window_width", "400"}, {"default_width", "400"}, {"window_x", "760"}};

// The name of each case becomes its test name, so names use only letters, digits and underscores.
const ReadCase kReadCases[] = {
    {"empty_object", "{}", {}},
    {"top_level_list", "[1, 2]", {}},
    {"top_level_number", "42", {}},
    {"top_level_string", R"("Window")", {}},
    {"sections_of_wrong_type", R"({"Window": [], "Timer": "x", "Sound": null, "Settings": 5})", {}},
    {"unknown_keys_ignored", R"({"Window": {"bogus": 1}, "Extra": {"width": 10}})", {}},
    {"utf8_byte_order_mark", "\xef\xbb\xbf{}", {}},

    {"width_number", R"({"Window": {"width": 400}})", kWidth400},
    {"width_string", R"({"Window": {"width": "400"}})", kWidth400},
    {"width_string_blanks_and_sign", R"({"Window": {"width": " +400\t"}})", kWidth400},
    {"width_fraction_cut", R"({"Window": {"width": 400.9}})", kWidth400},
    {"width_fraction_string", R"({"Window": {"width": "400.5"}})", {}},
    {"width_word", R"({"Window": {"width": "wide"}})", {}},
    {"width_underscore_digits", R"({"Window": {"width": "4_00"}})", {}},
    {"width_null", R"({"Window": {"width": null}})", {}},
    {"width_bool", R"({"Window": {"width": true}})", {}},
    {"width_list", R"({"Window": {"width": [400]}})", {}},
    {"width_object", R"({"Window": {"width": {"v": 400}}})", {}},
    {"width_beyond_int", R"({"Window": {"width": 2147483648}})", {}},
    {"width_beyond_int64", R"({"Window": {"width": 18446744073709551616}})", {}},
    {"width_huge_float", R"({"Window": {"width": 1e300}})", {}},
    {"width_huge_string", R"({"Window": {"width": "99999999999999999999"}})", {}},
    {"width_zero", R"({"Window": {"width": 0}})", {}},
    {"width_negative", R"({"Window": {"width": "-400"}})", {}},
    {"height_negative_fraction", R"({"Window": {"height": -0.5}})", {}},
    {"height_number", R"({"Window": {"height": 200}})",
     {{"window_height", "200"}, {"default_height", "200"}, {"window_y", "440"}}},

    {"x_at_right_edge_kept", R"({"Window": {"x": 1540}})", {{"window_x", "1540"}}},
    {"x_one_past_right_edge", R"({"Window": {"x": 1541}})", {{"window_x", "1541"}}},
    {"x_zero_kept", R"({"Window": {"x": 0}})", {{"window_x", "0"}}},
    {"x_minus_one", R"({"Window": {"x": -1}})", {{"window_x", "-1"}}},
    {"x_string", R"({"Window": {"x": "12"}})", {{"window_x", "12"}}},
    {"y_at_bottom_edge_kept", R"({"Window": {"y": 930}})", {{"window_y", "930"}}},
    {"y_one_past_bottom_edge", R"({"Window": {"y": 931}})", {{"window_y", "931"}}},
    {"wider_than_screen", R"({"Window": {"width": 2000, "x": 0}})",
     {{"window_width", "2000"}, {"default_width", "2000"}, {"window_x", "0"}}},
    {"wider_than_screen_odd", R"({"Window": {"width": 2001}})",
     {{"window_width", "2001"}, {"default_width", "2001"}, {"window_x", "-41"}}},

    {"opacity_number", R"({"Window": {"opacity": 0.65}})", {{"opacity", "0.65"}}},
    {"opacity_string", R"({"Window": {"opacity": "0.35"}})", {{"opacity", "0.35"}}},
    {"opacity_string_short_forms", R"({"Window": {"opacity": " .5 "}})", {{"opacity", "0.5"}}},
    {"opacity_string_exponent", R"({"Window": {"opacity": "15e-2"}})", {{"opacity", "0.15"}}},
    {"opacity_whole_number", R"({"Window": {"opacity": 0}})", {{"opacity", "0"}}},
    {"opacity_nan_word", R"({"Window": {"opacity": "nan"}})", {}},
    {"opacity_inf_word", R"({"Window": {"opacity": "-inf"}})", {}},
    {"opacity_lone_dot", R"({"Window": {"opacity": "."}})", {}},
    {"opacity_word", R"({"Window": {"opacity": "clear"}})", {}},
    {"opacity_bool", R"({"Window": {"opacity": false}})", {}},

    {"colours_not_validated", R"({"Window": {"background_color": "no-such-colour", "front_color": "#123"}})",
     {{"bg_color", "no-such-colour"}, {"fg_color", "#123"}}},
    {"colour_not_a_string", R"({"Window": {"background_color": 255, "alert_fg_color": null}})", {}},

    {"timer_strings", R"({"Timer": {"default_time": "90", "default_alert_time": "-5", "last_time_remaining": 3600.5}})",
     {{"default_time", "90"}, {"default_alert_time", "-5"}, {"last_time_remaining", "3600"}}},
    {"timer_beyond_32_bits_kept",
     R"({"Timer": {"default_time": 3000000000, "default_alert_time": "-3000000000", "last_time_remaining": 3e9}})",
     {{"default_time", "3000000000"}, {"default_alert_time", "-3000000000"}, {"last_time_remaining", "3000000000"}}},
    {"timer_64_bit_limits_kept",
     R"({"Timer": {"default_time": "9223372036854775807", "default_alert_time": "-9223372036854775808"}})",
     {{"default_time", "9223372036854775807"}, {"default_alert_time", "-9223372036854775808"}}},
    {"timer_beyond_64_bits",
     R"({"Timer": {"default_time": "9223372036854775808", "default_alert_time": 9223372036854775808, "last_time_remaining": 1e19}})",
     {}},
    {"x_beyond_32_bits_recentred", R"({"Window": {"x": 4294967296, "y": "-4294967296"}})", {}},
    {"width_beyond_the_toolkit", R"({"Window": {"width": 16777216, "height": "16777215"}})",
     {{"window_height", "16777215"}, {"default_height", "16777215"}, {"window_y", "-8388068"}}},
    {"no_timer_others_read", R"({"Window": {"front_color": "red"}})", {{"fg_color", "red"}}},
    {"timer_trailing_garbage", R"({"Timer": {"default_time": "12abc"}})", {}},

    {"sound_existing_kept", R"({"Sound": {"alert_sound": "/sounds/ding.wav", "time_up_sound": "/sounds/ding.wav"}})",
     {{"alert_sound", "/sounds/ding.wav"}, {"time_up_sound", "/sounds/ding.wav"}}},
    {"sound_deleted_falls_back", R"({"Sound": {"alert_sound": "/sounds/gone.wav", "time_up_sound": ""}})", {}},
    {"sound_not_a_string", R"({"Sound": {"alert_sound": 1, "time_up_sound": ["/sounds/ding.wav"]}})", {}},
    {"sound_escaped_chinese", R"({"Sound": {"time_up_sound": "/sounds/\u58f0\u97f3.wav"}})",
     {{"time_up_sound", "/sounds/\xe5\xa3\xb0\xe9\x9f\xb3.wav"}}},

    {"settings_strings", R"({"Settings": {"url_to_open": "https://a.example/\u7f51", "default_mode": "resume_last"}})",
     {{"url_to_open", "https://a.example/\xe7\xbd\x91"}, {"default_mode", "resume_last"}}},
    {"url_not_a_string", R"({"Settings": {"url_to_open": null}})", {}},
    {"timers_list_kept_in_order", R"({"Settings": {"deadline_timers": [{"z": 1, "a": "b"}, 2.5]}})",
     {{"deadline_timers", R"([{"z":1,"a":"b"},2.5])"}}},
    {"timers_object", R"({"Settings": {"deadline_timers": {"k": []}}})", {{"deadline_timers", R"({"k":[]})"}}},
    {"timers_string", R"({"Settings": {"deadline_timers": "none"}})", {{"deadline_timers", R"("none")"}}},
    {"timers_null", R"({"Settings": {"deadline_timers": null}})", {{"deadline_timers", "null"}}},

    {"hotkeys_all",
     R"({"Hotkeys": {"pause": "Ctrl+Alt+P", "reset": "Meta+F5", "show": ""}})",
     {{"hotkeys", "pause=Ctrl+Alt+P reset=Meta+F5 show="}}},
    {"hotkeys_some",
     R"({"Hotkeys": {"show": "Ctrl+Shift+Z"}})",
     {{"hotkeys", "pause=- reset=- show=Ctrl+Shift+Z"}}},
    {"hotkeys_unusable_keys_dropped",
     R"({"Hotkeys": {"pause": 5, "reset": null, "quit": "Ctrl+Q"}})",
     {{"hotkeys", "pause=- reset=- show=-"}}},
    {"hotkeys_empty_section_kept", R"({"Hotkeys": {}})", {{"hotkeys", "pause=- reset=- show=-"}}},
    {"hotkeys_not_a_section", R"({"Hotkeys": ["Ctrl+Alt+P"]})", {}},
    {"hotkeys_in_settings_ignored", R"({"Settings": {"Hotkeys": {"pause": "Ctrl+P"}}})", {}},
};

class ReadTable : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadTable, EveryFieldOrItsDefault) {
    const ReadCase& c = GetParam();
    const auto settings = parse_config(c.text, kBuiltins, kScreen, exists_in_test);
    ASSERT_TRUE(settings.has_value());
    Fields expected = default_fields();
    for (const auto& [key, value] : c.differences) {
        // Stops on a misspelt field name in a case, which would otherwise add a key that can never
        // match.
        ASSERT_TRUE(expected.count(key)) << key;
        expected[key] = value;
    }
    EXPECT_EQ(fields_of(*settings), expected);
}

INSTANTIATE_TEST_SUITE_P(Config, ReadTable, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct NotJsonCase {
    const char* name;
    std::string text;
};

// Every case here must give no value at all, not defaults. This covers bad UTF-8, a lone surrogate
// escape, NaN, a number beyond double range and too much nesting.
const NotJsonCase kNotJsonCases[] = {
    {"empty", ""},
    {"blanks", " \n\t"},
    {"lone_brace", "{"},
    {"binary_bytes", std::string("\x00\x01\x02\xff\xfe", 5)},
    {"invalid_utf8_in_string", "{\"Window\": {\"front_color\": \"\xff\xfe\"}}"},
    {"lone_surrogate_escape", R"({"Window": {"front_color": "\ud800"}})"},
    {"trailing_comma", R"({"Window": {"width": 400,}})"},
    {"text_after_document", "{} {}"},
    {"nan_literal", R"({"Window": {"opacity": NaN}})"},
    {"number_beyond_double", R"({"Window": {"width": 1e400}})"},
    {"single_quotes", "{'Window': {}}"},
    {"deep_lists", std::string(100000, '[') + std::string(100000, ']')},
    {"deep_lists_unclosed", std::string(100000, '[')},
    {"deep_objects_in_timers", R"({"Settings": {"deadline_timers": )" + std::string(300, '[') + std::string(300, ']') + "}}"},
};

class NotJsonTable : public ::testing::TestWithParam<NotJsonCase> {};

TEST_P(NotJsonTable, IsNotAConfiguration) {
    EXPECT_FALSE(parse_config(GetParam().text, kBuiltins, kScreen, exists_in_test).has_value());
}

INSTANTIATE_TEST_SUITE_P(Config, NotJsonTable, ::testing::ValuesIn(kNotJsonCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParseConfig, ModerateNestingInTimersIsCarried) {
    const std::string nested = std::string(100, '[') + std::string(100, ']');
    const auto settings =
        parse_config(R"({"Settings": {"deadline_timers": )" + nested + "}}", kBuiltins, kScreen, exists_in_test);
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->deadline_timers.dump(), nested);
}

// A thousand brackets inside a string are text, not nesting, so the file is still accepted.
TEST(ParseConfig, BracketsInsideStringsDoNotCountAsNesting) {
    const std::string title = std::string(1000, '[');
    const auto settings = parse_config(R"({"Settings": {"default_mode": ")" + title + "\"}}", kBuiltins, kScreen,
                                       exists_in_test);
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->default_mode, title);
}

// A saved position is read as it stands (the monitors at hand decide whether
// the window may open there); a missing one is centred on the primary monitor.
TEST(ParseConfig, MissingPositionCentredOnThePrimaryMonitorWhereverItIs) {
    // The primary screen is 800 x 600 at (1920, -40). A missing x is 1920 + (800 - 380) / 2 =
    // 2130, and a missing y is -40 + (600 - 150) / 2 = 185.
    const ScreenSize right_of_another{800, 600, 1920, -40};
    const auto settings =
        parse_config(R"({"Window": {"y": 5000}})", kBuiltins, right_of_another, exists_in_test);
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->window_x, 1920 + 210);
    EXPECT_EQ(settings->window_y, 5000);
    EXPECT_EQ(parse_config("{}", kBuiltins, right_of_another, exists_in_test)->window_y, -40 + 225);
}

TEST(DefaultSettings, MatchReadingAnEmptyObject) {
    // default_settings must match what an empty object parses to, field by field.
    EXPECT_EQ(fields_of(default_settings(kBuiltins, kScreen)), default_fields());
}

}  // namespace
}  // namespace zelkora::config
