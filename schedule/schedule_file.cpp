#include "schedule/schedule_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <vector>
#include <utility>

#include "base/diagnostics.h"
#include "config/atomic_file.h"
#include "config/settings_file.h"
#include "schedule/text_util.h"
#include "schedule/time_text.h"

namespace zelkora::schedule {

using nlohmann::ordered_json;

namespace {

// Writing and comparing extras recurse once per level, and a hand-edited file
// could nest lists thousands deep; nothing we write comes anywhere near this.
constexpr int kMaxNesting = 256;

constexpr std::array<const char*, 5> kTextKeys{"start_time", "end_time", "duration", "title",
                                               "status"};

// Builds entries straight from the parser's events: no document tree for the
// common case of string-valued known keys. Only extras (and values of known
// keys that are not strings) are built as JSON values.
class EntrySax {
public:
    using json = ordered_json;
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    explicit EntrySax(ParsedSchedule& out) : out_(out) {}

    bool null() { return scalar(json(nullptr)); }
    bool boolean(bool v) { return scalar(json(v)); }
    bool number_integer(number_integer_t v) { return scalar(json(v)); }
    bool number_unsigned(number_unsigned_t v) { return scalar(json(v)); }
    bool number_float(number_float_t v, const string_t&) { return scalar(json(v)); }
    bool binary(binary_t&) { return scalar(json()); }

    bool string(string_t& v) {
        if (depth_ == 2 && known_ >= 0) {  // the usual case: a text field
            take_known(std::move(v));
            return true;
        }
        return scalar(json(std::move(v)));
    }

    bool start_object(std::size_t) { return open(json::object()); }
    bool start_array(std::size_t) { return open(json::array()); }

    bool key(string_t& k) {
        if (depth_ == 2) {
            known_ = -1;
            for (int i = 0; i < 6; ++i)
                if (k == (i < 5 ? kTextKeys[static_cast<std::size_t>(i)] : "color")) known_ = i;
            if (known_ < 5 && known_ >= 0) seen_ |= 1u << known_;
            key_ = std::move(k);
        } else if (!stack_.empty()) {
            slot_ = &(*stack_.back())[k];
        }
        return true;
    }

    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

    bool top_is_array() const { return top_array_; }

private:
    // A value that starts a container.
    bool open(json value) {
        ++depth_;
        if (depth_ > kMaxNesting) return false;  // unreadable, like malformed JSON
        if (depth_ == 1) {
            top_array_ = value.is_array();
            return top_array_;  // anything but an array: stop here
        }
        if (depth_ == 2) {
            if (value.is_object()) {
                current_ = DeadlineEntry{};
                seen_ = 0;
                usable_ = true;
                in_entry_ = true;
            } else {
                in_entry_ = false;  // an array item that is no object: skipped
                out_.faithful = false;
            }
            return true;
        }
        if (!in_entry_) return true;
        if (depth_ == 3 && known_ >= 0) usable_ = false;  // a known key holding a container
        json* target = place(std::move(value), depth_ - 1);
        if (target) stack_.push_back(target);
        return true;
    }

    bool close() {
        if (depth_ >= 3 && in_entry_ && !stack_.empty() && depth_ - 3 < static_cast<int>(stack_.size()))
            stack_.pop_back();
        if (depth_ == 2 && in_entry_) finish_entry();
        --depth_;
        return true;
    }

    bool scalar(json value) {
        if (depth_ == 0) return false;  // a bare scalar document
        if (depth_ == 1) {              // an array item that is no object
            out_.faithful = false;
            return true;
        }
        if (!in_entry_) return true;
        if (depth_ == 2 && known_ >= 0) {
            // Numbers, true/false and null in a text field become text.
            converted_ = true;
            take_known(value.is_null() ? std::string() : value.dump());
            return true;
        }
        place(std::move(value), depth_);
        return true;
    }

    // Puts a value into the extras; `parent_depth` is 2 for a member of the
    // entry itself. Returns where it went (null when it is not kept).
    json* place(json value, int parent_depth) {
        if (parent_depth == 2) {
            if (known_ >= 0) return nullptr;
            if (current_.extras.is_null()) current_.extras = json::object();
            json& slot = current_.extras[key_];
            slot = std::move(value);
            return &slot;
        }
        if (stack_.empty()) return nullptr;
        json* parent = stack_.back();
        if (parent->is_array()) {
            parent->push_back(std::move(value));
            return &parent->back();
        }
        *slot_ = std::move(value);
        return slot_;
    }

    void take_known(std::string text) {
        std::string* fields[6] = {&current_.start_time, &current_.end_time, &current_.duration,
                                  &current_.title, &current_.status, nullptr};
        if (known_ == 5) current_.color = std::move(text);
        else *fields[known_] = std::move(text);
    }

    void finish_entry() {
        constexpr unsigned kTimes = 0b011;     // start_time, end_time
        constexpr unsigned kDuration = 0b100;
        bool keep = usable_ && (seen_ & kTimes) == kTimes;
        if (keep && !(seen_ & kDuration)) {
            // As CSV import does: the span, modulo a day, unpadded.
            const auto start = parse_time_of_day(current_.start_time);
            const auto end = parse_time_of_day(current_.end_time);
            keep = start && end;
            if (keep)
                current_.duration = format_duration(span_seconds(*start, *end), DurationStyle::Unpadded);
        }
        if (keep) {
            out_.entries.push_back(std::move(current_));
        } else {
            out_.faithful = false;
        }
        in_entry_ = false;
    }

    ParsedSchedule& out_;
    int depth_ = 0;
    bool top_array_ = false;
    bool in_entry_ = false;
    bool usable_ = true;
    unsigned seen_ = 0;
    int known_ = -1;  // 0-4 text keys, 5 color, -1 an extra key
    std::string key_;
    DeadlineEntry current_;
    std::vector<json*> stack_;  // open containers inside an extra value
    json* slot_ = nullptr;      // member being filled in the innermost object
public:
    bool converted_ = false;
};

// JSON string escaping as the written layout has it: '"', '\\' and control
// characters escaped, everything else (UTF-8 included) as itself.
void put_json_string(std::string& out, const std::string& text) {
    out.push_back('"');
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                static const char hex[] = "0123456789abcdef";
                out += "\\u00";
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 0xF]);
            } else {
                out.push_back(ch);
            }
        }
    }
    out.push_back('"');
}

void put_member(std::string& out, const char* key, const std::string& value, bool first) {
    if (!first) out += ",\n";
    out += "        \"";
    out += key;
    out += "\": ";
    if (detail::is_valid_utf8(value)) {
        put_json_string(out, value);
    } else {  // cannot come from our own readers; never write broken UTF-8
        out += ordered_json(value).dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    }
}

}  // namespace

ParsedSchedule parse_schedule(std::string_view bytes) {
    ParsedSchedule out;
    if (!detail::is_valid_utf8(bytes)) {
        out.faithful = false;
        return out;
    }
    // One entry per '{' at most: reserving spares the list its regrowth. An
    // entry as we write it takes well over 128 bytes; the bound keeps a file of
    // braces from reserving many times its own size.
    constexpr std::size_t kEntryBytes = 128;
    out.entries.reserve(std::min(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '{')),
                                 bytes.size() / kEntryBytes));
    EntrySax sax(out);
    const bool complete = ordered_json::sax_parse(bytes.begin(), bytes.end(), &sax,
                                                  nlohmann::detail::input_format_t::json,
                                                  /*strict=*/true, /*ignore_comments=*/false);
    if (!complete || !sax.top_is_array()) {
        out.entries.clear();
        out.faithful = false;
        return out;
    }
    if (sax.converted_) out.faithful = false;
    return out;
}

std::string serialize_schedule(const DeadlineList& entries) {
    if (entries.empty()) return "[]";
    std::string out;
    out.reserve(entries.size() * 200);
    out += "[\n";
    bool first_entry = true;
    for (const DeadlineEntry& e : entries) {
        if (!first_entry) out += ",\n";
        first_entry = false;
        out += "    {\n";
        put_member(out, "start_time", e.start_time, true);
        put_member(out, "end_time", e.end_time, false);
        put_member(out, "duration", e.duration, false);
        put_member(out, "title", e.title, false);
        put_member(out, "status", e.status, false);
        if (e.color) put_member(out, "color", *e.color, false);
        if (e.extras.is_object()) {
            for (auto it = e.extras.begin(); it != e.extras.end(); ++it) {
                out += ",\n        ";
                out += ordered_json(it.key()).dump();
                out += ": ";
                // Nested lines sit two levels deeper than a value dumped alone.
                const std::string value =
                    it.value().dump(4, ' ', false, ordered_json::error_handler_t::replace);
                for (char c : value) {
                    out.push_back(c);
                    if (c == '\n') out += "        ";
                }
            }
        }
        out += "\n    }";
    }
    out += "\n]";
    return out;
}

ScheduleStore::ScheduleStore(QString path) : path_(std::move(path)) {}

DeadlineList ScheduleStore::load() {
    backup_pending_ = false;
    unreadable_ = false;
    left_in_place_ = false;
    const config::SettingsFileRead read = config::read_settings_file(path_, kMaxScheduleBytes);
    switch (read.status) {
        case config::SettingsFileRead::Status::Missing:
            return {};
        case config::SettingsFileRead::Status::NotAFile:
            left_in_place_ = true;
            base::say(QStringLiteral(
                          "%1 is %2, not a file; left in place, the schedule starts empty and is not saved")
                          .arg(path_, read.reason));
            return {};
        case config::SettingsFileRead::Status::TooBig:
        case config::SettingsFileRead::Status::Unreadable:
            backup_pending_ = true;
            unreadable_ = true;
            return {};
        case config::SettingsFileRead::Status::Read:
            break;
    }
    ParsedSchedule parsed = parse_schedule(std::string_view(read.bytes.constData(), read.bytes.size()));
    backup_pending_ = !parsed.faithful;
    unreadable_ = parsed.entries.empty() && !parsed.faithful;
    return std::move(parsed.entries);
}

bool ScheduleStore::save(const DeadlineList& entries, QString* error) {
    return save_serialized(serialize_schedule(entries), error);
}

bool ScheduleStore::save_serialized(const std::string& data, QString* error) {
    if (left_in_place_) {
        if (error) *error = QStringLiteral("not a file; left in place");
        return false;
    }
    if (backup_pending_ && QFile::exists(path_)) {
        // Moved rather than copied: works even for a file we could not read.
        const QString bak = backup_path();
        const QString bak_name = QFileInfo(bak).fileName();
        QFile old_bak(bak);
        if (old_bak.exists() && !old_bak.remove()) {
            if (error) *error = QStringLiteral("cannot replace %1: %2").arg(bak_name, old_bak.errorString());
            return false;
        }
        QFile file(path_);
        if (!file.rename(bak)) {
            if (error) *error = QStringLiteral("cannot keep it as %1: %2").arg(bak_name, file.errorString());
            return false;
        }
        base::say(unreadable_
                      ? QStringLiteral("unreadable schedule file kept as %1").arg(bak)
                      : QStringLiteral("schedule file kept as %1: parts of it could not be read").arg(bak));
    }
    backup_pending_ = false;
    return config::write_file_atomically(path_, QByteArray(data.data(), static_cast<qsizetype>(data.size())),
                                         error);
}

}  // namespace zelkora::schedule
