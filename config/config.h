#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zelkora::config {

inline constexpr const char* kConfigFileName = "Zelkora_config.json";

// Web addresses of our own choosing: the one written into every fresh default
// file, and the one used when the file has no url_to_open at all.
inline constexpr const char* kFreshUrl = "https://www.example.com/zelkora";
inline constexpr const char* kFallbackUrl = "https://www.example.com/";

// The built-in resource paths, resolved once at start-up.
struct Builtins {
    std::string warning_time_sound;  // "warning_time.wav"
    std::string time_up_sound;       // "time_up.wav"
};

// The primary monitor: its size, and its top-left corner on the desktop. A
// window without a saved position is centred on it.
struct ScreenSize {
    int width = 1920;
    int height = 1080;
    int x = 0;
    int y = 0;
};

// The optional "Hotkeys" section: for each command, a key-sequence text as
// written in the file ("Ctrl+Alt+P"), read by the application. A key that is
// absent has no hotkey.
struct Hotkeys {
    std::optional<std::string> pause;
    std::optional<std::string> reset;
    std::optional<std::string> show;
    bool operator==(const Hotkeys&) const = default;
};

// Every value the configuration file carries, as the application holds it.
struct Settings {
    int window_width = 380;
    int window_height = 150;
    int window_x = 0;
    int window_y = 0;
    int default_width = 380;
    int default_height = 150;
    double opacity = 1.0;
    std::string bg_color = "#D35400";
    std::string fg_color = "white";
    std::string alert_fg_color = "black";
    std::int64_t default_time = 1200;
    std::int64_t default_alert_time = 300;
    std::int64_t last_time_remaining = 0;
    std::string alert_sound;
    std::string time_up_sound;
    std::string url_to_open = kFallbackUrl;
    std::string default_mode = "countdown";
    nlohmann::ordered_json deadline_timers = nlohmann::ordered_json::array();
    // None when the file has no "Hotkeys" section: then none is written either.
    std::optional<Hotkeys> hotkeys;
};

// The live values that the saved layout writes (see save_config).
struct SavedState {
    int width = 0, height = 0, x = 0, y = 0;
    double opacity = 1.0;
    std::string bg_color, fg_color, alert_fg_color;
    std::int64_t default_time = 0;
    std::int64_t alert_time = 0;       // written as default_alert_time
    std::int64_t time_remaining = 0;   // written as last_time_remaining
    std::string alert_sound, time_up_sound, url_to_open, default_mode;
    nlohmann::ordered_json deadline_timers = nlohmann::ordered_json::array();
    std::optional<Hotkeys> hotkeys;  // written as a last section when present
};

using FileExists = std::function<bool(const std::string& path)>;

// Reads the text of a configuration file. Returns nothing when the text is not
// a JSON document at all, or nests deeper than 256 levels (the caller then
// writes a fresh default file); any
// parsed document gives a full Settings, every unusable key at its default.
std::optional<Settings> parse_config(std::string_view text, const Builtins& builtins, ScreenSize screen,
                                     const FileExists& file_exists);

// Every value at its default: what the program runs with when it may not use
// the configuration file at all (built-in sounds, window centred).
Settings default_settings(const Builtins& builtins, ScreenSize screen);

// The fresh default file: one line, every value a string, no trailing newline.
std::string fresh_config_text(const Builtins& builtins);

// The saved configuration file: indented by 4, pure ASCII, no trailing newline.
std::string saved_config_text(const SavedState& state);

}  // namespace zelkora::config
