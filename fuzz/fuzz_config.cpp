// The configuration reader, fed any bytes as the file's content. Whatever it
// accepts, saved and read again, must give the same settings, and saving
// those must write the same text (saving is stable).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/config.h"
#include "fuzz/fuzz_check.h"

using namespace zelkora::config;

namespace {

const Builtins kBuiltins{"/res/warning_time.wav", "/res/time_up.wav"};
constexpr ScreenSize kScreen{1920, 1080};

// Deterministic "files on disk": the built-in sounds and anything under /home/.
bool file_exists(const std::string& path) {
    return path == kBuiltins.warning_time_sound || path == kBuiltins.time_up_sound ||
           path.rfind("/home/", 0) == 0;
}

// What the application saves for settings it has just read.
SavedState saved_from(const Settings& s) {
    SavedState st;
    st.width = s.window_width;
    st.height = s.window_height;
    st.x = s.window_x;
    st.y = s.window_y;
    st.opacity = s.opacity;
    st.bg_color = s.bg_color;
    st.fg_color = s.fg_color;
    st.alert_fg_color = s.alert_fg_color;
    st.default_time = s.default_time;
    st.alert_time = s.default_alert_time;
    st.time_remaining = s.last_time_remaining;
    st.alert_sound = s.alert_sound;
    st.time_up_sound = s.time_up_sound;
    st.url_to_open = s.url_to_open;
    st.default_mode = s.default_mode;
    st.deadline_timers = s.deadline_timers;
    st.hotkeys = s.hotkeys;
    return st;
}

bool same(const Settings& a, const Settings& b) {
    return a.window_width == b.window_width && a.window_height == b.window_height &&
           a.window_x == b.window_x && a.window_y == b.window_y && a.default_width == b.default_width &&
           a.default_height == b.default_height && a.opacity == b.opacity && a.bg_color == b.bg_color &&
           a.fg_color == b.fg_color && a.alert_fg_color == b.alert_fg_color &&
           a.default_time == b.default_time && a.default_alert_time == b.default_alert_time &&
           a.last_time_remaining == b.last_time_remaining && a.alert_sound == b.alert_sound &&
           a.time_up_sound == b.time_up_sound && a.url_to_open == b.url_to_open &&
           a.default_mode == b.default_mode && a.deadline_timers == b.deadline_timers &&
           a.hotkeys == b.hotkeys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto first = parse_config(text, kBuiltins, kScreen, file_exists);
    if (!first) return 0;

    const std::string saved = saved_config_text(saved_from(*first));
    const auto second = parse_config(saved, kBuiltins, kScreen, file_exists);
    FUZZ_CHECK(second.has_value(), "the saved text reads back");
    FUZZ_CHECK(same(*first, *second), "saved and read again gives the same settings");
    FUZZ_CHECK(saved_config_text(saved_from(*second)) == saved, "saving again writes the same text");
    return 0;
}
