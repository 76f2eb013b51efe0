#include "schedule/schedule_file.h"

#include <QFile>
#include <QSaveFile>

#include <array>
#include <utility>

#include "schedule/text_util.h"

namespace zelkora::schedule {

using nlohmann::ordered_json;

namespace {

constexpr std::array<const char*, 5> kTextKeys{"start_time", "end_time", "duration", "title",
                                               "status"};

// A known key's value as text. Scalars convert (and make the load lossy);
// arrays and objects are unusable.
std::optional<std::string> value_text(const ordered_json& v, bool& converted) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_array() || v.is_object()) return std::nullopt;
    converted = true;
    if (v.is_null()) return std::string();
    return v.dump();
}

std::optional<DeadlineEntry> entry_from_json(const ordered_json& item, bool& converted) {
    if (!item.is_object()) return std::nullopt;
    for (const char* key : {"start_time", "end_time", "duration"})
        if (!item.contains(key)) return std::nullopt;
    DeadlineEntry e;
    std::string* fields[5] = {&e.start_time, &e.end_time, &e.duration, &e.title, &e.status};
    for (auto it = item.begin(); it != item.end(); ++it) {
        const std::string& key = it.key();
        bool known = false;
        for (std::size_t k = 0; k < kTextKeys.size(); ++k) {
            if (key == kTextKeys[k]) {
                auto text = value_text(it.value(), converted);
                if (!text) return std::nullopt;
                *fields[k] = std::move(*text);
                known = true;
                break;
            }
        }
        if (known) continue;
        if (key == "color") {
            auto text = value_text(it.value(), converted);
            if (!text) return std::nullopt;
            e.color = std::move(*text);
            continue;
        }
        if (e.extras.is_null()) e.extras = ordered_json::object();
        e.extras[key] = it.value();
    }
    // A missing title or status becomes empty text: written back, nothing is lost.
    return e;
}

}  // namespace

ParsedSchedule parse_schedule(std::string_view bytes) {
    ParsedSchedule out;
    if (!detail::is_valid_utf8(bytes)) {
        out.faithful = false;
        return out;
    }
    ordered_json doc = ordered_json::parse(bytes.begin(), bytes.end(), nullptr,
                                           /*allow_exceptions=*/false);
    if (!doc.is_array()) {  // also a parse error (discarded value)
        out.faithful = false;
        return out;
    }
    out.entries.reserve(doc.size());
    bool converted = false;
    for (const auto& item : doc) {
        if (auto e = entry_from_json(item, converted)) out.entries.push_back(std::move(*e));
        else out.faithful = false;
    }
    if (converted) out.faithful = false;
    return out;
}

std::string serialize_schedule(const DeadlineList& entries) {
    ordered_json doc = ordered_json::array();
    doc.get_ref<ordered_json::array_t&>().reserve(entries.size());
    for (const DeadlineEntry& e : entries) {
        ordered_json obj = ordered_json::object();
        obj["start_time"] = e.start_time;
        obj["end_time"] = e.end_time;
        obj["duration"] = e.duration;
        obj["title"] = e.title;
        obj["status"] = e.status;
        if (e.color) obj["color"] = *e.color;
        if (e.extras.is_object())
            for (auto it = e.extras.begin(); it != e.extras.end(); ++it)
                obj[it.key()] = it.value();
        doc.push_back(std::move(obj));
    }
    // Bad UTF-8 cannot reach here from our own readers; replace rather than throw.
    return doc.dump(4, ' ', /*ensure_ascii=*/false, ordered_json::error_handler_t::replace);
}

ScheduleStore::ScheduleStore(QString path) : path_(std::move(path)) {}

DeadlineList ScheduleStore::load() {
    backup_pending_ = false;
    QFile file(path_);
    if (!file.exists()) return {};
    if (!file.open(QIODevice::ReadOnly)) {
        backup_pending_ = true;
        return {};
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        backup_pending_ = true;
        return {};
    }
    ParsedSchedule parsed = parse_schedule(std::string_view(bytes.constData(), bytes.size()));
    backup_pending_ = !parsed.faithful;
    return std::move(parsed.entries);
}

bool ScheduleStore::save(const DeadlineList& entries, QString* error) {
    if (backup_pending_ && QFile::exists(path_)) {
        // Moved rather than copied: works even for a file we could not read.
        const QString bak = backup_path();
        if (QFile::exists(bak) && !QFile::remove(bak)) {
            if (error) *error = QStringLiteral("cannot replace %1").arg(bak);
            return false;
        }
        if (!QFile::rename(path_, bak)) {
            if (error) *error = QStringLiteral("cannot keep %1 as %2").arg(path_, bak);
            return false;
        }
    }
    backup_pending_ = false;

    const std::string data = serialize_schedule(entries);
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    if (file.write(data.data(), static_cast<qint64>(data.size())) !=
            static_cast<qint64>(data.size()) ||
        !file.commit()) {
        if (error) *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

}  // namespace zelkora::schedule
