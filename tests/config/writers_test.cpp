/*
 * Checks the config text writers in two ways: byte for byte against golden files under
 * ZELKORA_FIXTURES, and by reading their output back with parse_config so writer and reader stay
 * in step. full_state sets every SavedState field to awkward values, such as negative position and
 * time, non-ASCII paths, a URL with quotes and a schedule mixing JSON types. default_state gives
 * the values a first start saves.
 */
#include "config/config.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace zelkora::config {
namespace {

// Opened in binary mode so line endings are compared exactly as stored. A missing file fails the
// test through EXPECT_TRUE and yields an empty string, so the comparison that follows fails too.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(ZELKORA_FIXTURES) + "/config/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads back the "opacity" line of a saved file.
std::string opacity_text(const std::string& saved) {
    const std::string key = "\"opacity\": ";
    // The value runs up to the next comma, so opacity cannot be the last member of its object; for
    // example `"opacity": 0.35,` gives "0.35".
    const auto start = saved.find(key) + key.size();
    return saved.substr(start, saved.find(',', start) - start);
}

SavedState full_state() {
    SavedState s;
    s.width = 420;
    s.height = 160;
    s.x = -40;
    s.y = 12;
    s.opacity = 0.35;
    s.bg_color = "#1E1E1E";
    s.fg_color = "#FFFFFF";
    s.alert_fg_color = "red";
    s.default_time = 1500;
    s.alert_time = 60;
    s.time_remaining = -75;
    // The doubled backslashes become single ones, so the writer must escape them, and the path
    // holds multi-byte UTF-8 that must survive unchanged.
    s.alert_sound = "D:\\\xe5\xa3\xb0\xe9\x9f\xb3\\ding.wav";
    s.time_up_sound = "/home/u/time up/\xf0\x9f\x94\x94.wav";
    // Quotes, slashes and an ampersand in the URL test the writer's escaping, both for the golden
    // file and for the read-back below.
    s.url_to_open = "https://example.org/\xe8\xae\xa1\xe6\x97\xb6?q=a/b&x=\"1\"";
    s.default_mode = "resume_last";
    // Parsed as ordered_json so key order is kept as written. The second entry covers a tab, an
    // empty array and object, null, a bool and a non-integer number.
    s.deadline_timers = nlohmann::ordered_json::parse(R"([
        {"start_time": "09:00:00", "end_time": "09:20:00", "duration": "20'00\"",
         "title": "\u6668\u4f1a", "status": "\u5df2\u5b8c\u6210"},
        {"title": "tab\there", "tags": [], "extra": {}, "n": null, "ok": true, "r": 2.5}])");
    return s;
}

TEST(FreshConfigText, MatchesGoldenFile) {
    const Builtins builtins{"/opt/zelkora/resources/warning_time.wav",
                            "C:\\Program Files\\Zelkora \xe5\xa3\xb0\xe9\x9f\xb3\\time_up \xf0\x9f\x98\x80.wav"};
    EXPECT_EQ(fresh_config_text(builtins), fixture("fresh.json"));
}

TEST(SavedConfigText, MatchesGoldenFile) { EXPECT_EQ(saved_config_text(full_state()), fixture("saved.json")); }

// The state a first start saves: every value at its default.
SavedState default_state() {
    SavedState s;
    s.width = 380;
    s.height = 150;
    s.x = 770;
    s.y = 465;
    s.opacity = 1.0;
    s.bg_color = "#D35400";
    s.fg_color = "white";
    s.alert_fg_color = "black";
    s.default_time = 1200;
    s.alert_time = 300;
    s.alert_sound = "/res/warning_time.wav";
    s.time_up_sound = "/res/time_up.wav";
    s.url_to_open = kFallbackUrl;
    s.default_mode = "countdown";
    return s;
}

TEST(SavedConfigText, EmptyScheduleListStaysOnItsLine) {
    EXPECT_EQ(saved_config_text(default_state()), fixture("saved_empty_list.json"));
}

TEST(SavedConfigText, HotkeysSectionComesLastWithTheKeysItHad) {
    SavedState s = default_state();
    // The middle key is left unset and the last one holds non-ASCII bytes; the fixture fixes how
    // each of them is written.
    s.hotkeys = Hotkeys{"Ctrl+Alt+P", std::nullopt, "Ctrl+Alt+\xe2\x82\xac"};
    EXPECT_EQ(saved_config_text(s), fixture("saved_hotkeys.json"));
    // An empty section stays one, so a file read and saved keeps it.
    s.hotkeys = Hotkeys{};
    const std::string text = saved_config_text(s);
    // An empty Hotkeys object must come last, right after the previous section closes at
    // four-space indent.
    const std::string end = "\n    },\n    \"Hotkeys\": {}\n}";
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

TEST(SavedConfigText, OpacityInShortestFormWithFraction) {
    const std::pair<double, const char*> cases[] = {
        {1.0, "1.0"}, {0.15, "0.15"}, {0.35, "0.35"}, {0.65, "0.65"}, {0.0, "0.0"}, {0.1 + 0.2, "0.30000000000000004"},
    };
    for (const auto& [value, text] : cases) {
        SavedState s;
        s.opacity = value;
        EXPECT_EQ(opacity_text(saved_config_text(s)), text) << value;
    }
}

TEST(SavedConfigText, ReadsBackToTheSameValues) {
    const SavedState state = full_state();
    const auto any_file = [](const std::string&) { return true; };
    // The file check accepts every path, so the saved sound paths can come back exactly as
    // written.
    const auto read = parse_config(saved_config_text(state), {"/a", "/b"}, {1920, 1080}, any_file);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->window_x, state.x);
    EXPECT_EQ(read->opacity, 0.35);
    EXPECT_EQ(read->default_alert_time, 60);
    EXPECT_EQ(read->last_time_remaining, -75);
    EXPECT_EQ(read->alert_sound, state.alert_sound);
    EXPECT_EQ(read->time_up_sound, state.time_up_sound);
    EXPECT_EQ(read->url_to_open, state.url_to_open);
    EXPECT_EQ(read->deadline_timers, state.deadline_timers);
    // full_state leaves hotkeys unset, so none may appear when the text is read back.
    EXPECT_FALSE(read->hotkeys.has_value());
    SavedState with_keys = state;
    with_keys.hotkeys = Hotkeys{"Ctrl+Alt+P", "F9", std::nullopt};
    EXPECT_EQ(parse_config(saved_config_text(with_keys), {"/a", "/b"}, {1920, 1080}, any_file)->hotkeys,
              with_keys.hotkeys);
}

TEST(Writers, FreshTextReadsAsTheFreshDefaults) {
    const Builtins builtins{"/res/w.wav", "/res/t.wav"};
    const auto read = parse_config(fresh_config_text(builtins), builtins, {1920, 1080}, nullptr);
    ASSERT_TRUE(read.has_value());
    // The fresh text reads back as kFreshUrl, while default_state saves kFallbackUrl.
    EXPECT_EQ(read->url_to_open, kFreshUrl);
    EXPECT_EQ(read->alert_sound, "/res/w.wav");
    EXPECT_EQ(read->time_up_sound, "/res/t.wav");
    EXPECT_EQ(read->window_x, 770);
    EXPECT_EQ(read->default_time, 1200);
}

}  // namespace
}  // namespace zelkora::config
