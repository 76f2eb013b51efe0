#include "config/config.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "base/ascii_text.h"

namespace zelkora::config {

namespace {

using Json = nlohmann::ordered_json;
using base::is_digit;
using base::trimmed;

// nlohmann's writer recurses once per level, and a hand-edited file could nest
// lists thousands deep; nothing we write comes anywhere near this.
constexpr int kMaxNesting = 256;

bool nested_too_deep(std::string_view text) {
    int depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (char c : text) {
        if (in_string) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                in_string = true;
                break;
            case '[':
            case '{':
                if (++depth > kMaxNesting) {
                    return true;
                }
                break;
            case ']':
            case '}':
                --depth;
                break;
            default:
                break;
        }
    }
    return false;
}

// 2^63 as a double: the first value beyond a 64-bit whole number.
constexpr double kInt64Bound = 9223372036854775808.0;

// Whole numbers: a JSON number cut toward zero, or a string holding a signed
// decimal whole number. Anything beyond 64 bits is treated as unusable.
std::optional<std::int64_t> to_whole(const Json& v) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(u);
    }
    if (v.is_number_integer()) {
        return v.get<std::int64_t>();
    }
    if (v.is_number_float()) {
        const double d = std::trunc(v.get<double>());
        if (!std::isfinite(d) || d < -kInt64Bound || d >= kInt64Bound) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(d);
    }
    if (v.is_string()) {
        std::string_view s = trimmed(v.get_ref<const std::string&>());
        bool negative = false;
        if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
            negative = s.front() == '-';
            s.remove_prefix(1);
        }
        if (s.empty()) {
            return std::nullopt;
        }
        // Magnitude up to 2^63, which only a negative number may reach.
        constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;
        std::uint64_t magnitude = 0;
        for (char c : s) {
            if (!is_digit(c)) {
                return std::nullopt;
            }
            const auto digit = static_cast<std::uint64_t>(c - '0');
            if (magnitude > (kLimit - digit) / 10) {
                return std::nullopt;
            }
            magnitude = magnitude * 10 + digit;
        }
        if (!negative && magnitude == kLimit) {
            return std::nullopt;
        }
        return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    }
    return std::nullopt;
}

// The largest window side the toolkit accepts; a bigger one is no window.
constexpr std::int64_t kMaxWindowSide = 16777215;

// Real numbers: a JSON number, or a string holding a plain decimal number
// ("1.0", ".5", "1e-1"); words such as "nan" or "inf" do not count.
std::optional<double> to_real(const Json& v) {
    double d = 0.0;
    if (v.is_number()) {
        d = v.get<double>();
    } else if (v.is_string()) {
        std::string_view s = trimmed(v.get_ref<const std::string&>());
        bool negative = false;
        if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
            negative = s.front() == '-';
            s.remove_prefix(1);
        }
        // Check the shape first: from_chars would also take "inf" and "nan".
        std::size_t i = 0;
        std::size_t digits = 0;
        while (i < s.size() && is_digit(s[i])) {
            ++i;
            ++digits;
        }
        if (i < s.size() && s[i] == '.') {
            ++i;
            while (i < s.size() && is_digit(s[i])) {
                ++i;
                ++digits;
            }
        }
        if (digits == 0) {
            return std::nullopt;
        }
        if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
            ++i;
            if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
                ++i;
            }
            std::size_t exp_digits = 0;
            while (i < s.size() && is_digit(s[i])) {
                ++i;
                ++exp_digits;
            }
            if (exp_digits == 0) {
                return std::nullopt;
            }
        }
        if (i != s.size()) {
            return std::nullopt;
        }
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
        if (ec != std::errc{} || end != s.data() + s.size()) {
            return std::nullopt;
        }
        if (negative) {
            d = -d;
        }
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(d)) {
        return std::nullopt;
    }
    return d;
}

std::optional<std::string> to_text(const Json& v) {
    if (v.is_string()) {
        return v.get<std::string>();
    }
    return std::nullopt;
}

// A section that is missing or not an object reads as an empty one.
const Json& section(const Json& doc, const char* name) {
    static const Json empty = Json::object();
    if (!doc.is_object()) {
        return empty;
    }
    const auto it = doc.find(name);
    if (it == doc.end() || !it->is_object()) {
        return empty;
    }
    return *it;
}

const Json* member(const Json& sec, const char* key) {
    const auto it = sec.find(key);
    return it == sec.end() ? nullptr : &*it;
}

template <typename T, typename Convert>
T read(const Json& sec, const char* key, T fallback, Convert convert) {
    const Json* v = member(sec, key);
    if (v == nullptr) {
        return fallback;
    }
    if (auto converted = convert(*v)) {
        return static_cast<T>(*converted);
    }
    return fallback;
}

// Floor division, so a window wider than the screen lands at a negative x.
int centred(int screen, int size) {
    const std::int64_t room = std::int64_t{screen} - size;
    const std::int64_t half = room >= 0 ? room / 2 : -((-room + 1) / 2);
    return static_cast<int>(half);
}

// A position as the file holds it. Whether the window lies on the monitors is
// decided with the monitors at hand (the window's start-up placement); a
// position beyond the whole numbers of the toolkit is no position at all.
int position(std::int64_t pos, int fallback) {
    if (pos < std::numeric_limits<int>::min() || pos > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(pos);
}

std::string quoted(const std::string& s) {
    return Json(s).dump(-1, ' ', true, Json::error_handler_t::replace);
}

Settings settings_from(const Json& doc, const Builtins& builtins, ScreenSize screen, const FileExists& file_exists) {
    Settings s;
    const Json& window = section(doc, "Window");
    const Json& timer = section(doc, "Timer");
    const Json& sound = section(doc, "Sound");
    const Json& other = section(doc, "Settings");

    // A size of zero or less would leave no window to click on.
    const auto side = [&](const char* key, int fallback) {
        const std::int64_t v = read(window, key, std::int64_t{fallback}, to_whole);
        return v <= 0 || v > kMaxWindowSide ? fallback : static_cast<int>(v);
    };
    s.window_width = side("width", 380);
    s.window_height = side("height", 150);
    const int centred_x = screen.x + centred(screen.width, s.window_width);
    const int centred_y = screen.y + centred(screen.height, s.window_height);
    s.window_x = position(read(window, "x", std::int64_t{centred_x}, to_whole), centred_x);
    s.window_y = position(read(window, "y", std::int64_t{centred_y}, to_whole), centred_y);
    s.default_width = s.window_width;
    s.default_height = s.window_height;

    s.opacity = read(window, "opacity", 1.0, to_real);
    s.bg_color = read(window, "background_color", std::string("#D35400"), to_text);
    s.fg_color = read(window, "front_color", std::string("white"), to_text);
    s.alert_fg_color = read(window, "alert_fg_color", std::string("black"), to_text);
    s.default_time = read(timer, "default_time", std::int64_t{1200}, to_whole);
    s.default_alert_time = read(timer, "default_alert_time", std::int64_t{300}, to_whole);
    s.last_time_remaining = read(timer, "last_time_remaining", std::int64_t{0}, to_whole);

    // A configured sound that has gone missing falls back to the built-in one.
    const auto sound_path = [&](const char* key, const std::string& builtin) {
        const Json* v = member(sound, key);
        if (v != nullptr && v->is_string() && file_exists && file_exists(v->get_ref<const std::string&>())) {
            return v->get<std::string>();
        }
        return builtin;
    };
    s.alert_sound = sound_path("alert_sound", builtins.warning_time_sound);
    s.time_up_sound = sound_path("time_up_sound", builtins.time_up_sound);

    s.url_to_open = read(other, "url_to_open", std::string(kFallbackUrl), to_text);
    s.default_mode = read(other, "default_mode", std::string("countdown"), to_text);
    if (const Json* timers = member(other, "deadline_timers")) {
        s.deadline_timers = *timers;
    }
    // Only a section that is there comes back; its unusable keys are dropped.
    if (const Json* keys = doc.is_object() ? member(doc, "Hotkeys") : nullptr; keys && keys->is_object()) {
        s.hotkeys = Hotkeys{};
        s.hotkeys->pause = read(*keys, "pause", std::optional<std::string>(), to_text);
        s.hotkeys->reset = read(*keys, "reset", std::optional<std::string>(), to_text);
        s.hotkeys->show = read(*keys, "show", std::optional<std::string>(), to_text);
    }
    return s;
}

}  // namespace

std::optional<Settings> parse_config(std::string_view text, const Builtins& builtins, ScreenSize screen,
                                     const FileExists& file_exists) {
    if (nested_too_deep(text)) {
        return std::nullopt;
    }
    try {
        Json doc = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
        if (doc.is_discarded()) {
            return std::nullopt;
        }
        return settings_from(doc, builtins, screen, file_exists);
    } catch (const std::exception&) {
        // Only out-of-memory can get here; treat the text as unreadable.
        return std::nullopt;
    }
}

Settings default_settings(const Builtins& builtins, ScreenSize screen) {
    return settings_from(Json::object(), builtins, screen, nullptr);
}

std::string fresh_config_text(const Builtins& builtins) {
    // Written by hand: the one-line layout puts a blank after ':' and ',',
    // which nlohmann's compact output does not.
    std::string out;
    out += R"({"Window": {"width": "380", "height": "150", "opacity": "1.0", )";
    out += R"("background_color": "#D35400", "front_color": "white", "alert_fg_color": "black"}, )";
    out += R"("Timer": {"default_time": "1200", "default_alert_time": "300"}, )";
    out += R"("Sound": {"alert_sound": )" + quoted(builtins.warning_time_sound);
    out += R"(, "time_up_sound": )" + quoted(builtins.time_up_sound) + "}, ";
    out += R"("Settings": {"url_to_open": )" + quoted(kFreshUrl) + "}}";
    return out;
}

std::string saved_config_text(const SavedState& state) {
    // nlohmann writes a double in its shortest round-trip form and always with
    // a fractional part ("1.0"); it would write NaN as null, so keep it sane.
    const double opacity = std::isfinite(state.opacity) ? state.opacity : 1.0;
    Json window = Json::object();
    window["width"] = state.width;
    window["height"] = state.height;
    window["x"] = state.x;
    window["y"] = state.y;
    window["opacity"] = opacity;
    window["background_color"] = state.bg_color;
    window["front_color"] = state.fg_color;
    window["alert_fg_color"] = state.alert_fg_color;
    Json timer = Json::object();
    timer["default_time"] = state.default_time;
    timer["default_alert_time"] = state.alert_time;
    timer["last_time_remaining"] = state.time_remaining;
    Json sound = Json::object();
    sound["alert_sound"] = state.alert_sound;
    sound["time_up_sound"] = state.time_up_sound;
    Json other = Json::object();
    other["url_to_open"] = state.url_to_open;
    other["default_mode"] = state.default_mode;
    other["deadline_timers"] = state.deadline_timers;
    Json doc = Json::object();
    doc["Window"] = std::move(window);
    doc["Timer"] = std::move(timer);
    doc["Sound"] = std::move(sound);
    doc["Settings"] = std::move(other);
    if (state.hotkeys) {
        Json keys = Json::object();
        const auto put = [&keys](const char* key, const std::optional<std::string>& sequence) {
            if (sequence) keys[key] = *sequence;
        };
        put("pause", state.hotkeys->pause);
        put("reset", state.hotkeys->reset);
        put("show", state.hotkeys->show);
        doc["Hotkeys"] = std::move(keys);
    }
    return doc.dump(4, ' ', true, Json::error_handler_t::replace);
}

}  // namespace zelkora::config
