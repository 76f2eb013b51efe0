/*
 * Turns a deadline list into CSV bytes, and CSV bytes back into entries appended to a list. Export
 * builds the whole text in memory with put_field quoting, and the device and file writers only
 * pass those bytes on. Import checks that the bytes are UTF-8, drops a leading byte-order mark,
 * then walks the records with for_each_csv_record. That function is a per-character state machine
 * that hands each record to a callback as soon as the record ends; read_csv_records only collects
 * them. The first record is always taken as the header and skipped, whatever it holds.
 */
#include "schedule/csv.h"

#include <QDateTime>
#include <QFile>
#include <QIODevice>

#include <cstdio>
#include <functional>

#include "config/atomic_file.h"
#include "schedule/text_util.h"
#include "schedule/time_text.h"

namespace zelkora::schedule {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
// Written as the export's first line. Import never compares the header line with it.
constexpr std::string_view kHeader = "序号,开始时间,结束时间,持续时间,主题内容,状态";

void put_field(std::string& out, const std::string& field) {
    // Quoted only where a reader would otherwise cut or unquote the field;
    // durations (with their inner '"') stay as they are.
    const bool quote = field.find_first_of(",\r\n") != std::string::npos ||
                       (!field.empty() && field.front() == '"');
    if (!quote) {
        out += field;
        return;
    }
    out.push_back('"');
    // Each inner '"' is doubled, so the reader's QuoteInQuoted state turns the pair back into one.
    for (char c : field) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

}  // namespace

QByteArray export_csv(const DeadlineList& list) {
    std::string out;
    // A size guess only; the string still grows as needed.
    out.reserve(64 + list.size() * 96);
    out += kBom;
    out += kHeader;
    out.push_back('\n');
    for (std::size_t i = 0; i < list.size(); ++i) {
        const DeadlineEntry& e = list[i];
        // The position comes from the loop index, not from the entry, so it always runs 1, 2, 3 in
        // list order.
        out += std::to_string(i + 1);
        for (const std::string* field : {&e.start_time, &e.end_time, &e.duration, &e.title, &e.status}) {
            out.push_back(',');
            put_field(out, *field);
        }
        out.push_back('\n');
    }
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

bool export_csv(const DeadlineList& list, QIODevice& device, QString* error) {
    const QByteArray bytes = export_csv(list);
    // A short write counts as a failure too; the error text is the device's own.
    if (device.write(bytes) != bytes.size()) {
        if (error) *error = device.errorString();
        return false;
    }
    return true;
}

bool export_csv_file(const DeadlineList& list, const QString& path, QString* error) {
    return config::write_file_atomically(path, export_csv(list), error);
}

QString default_export_file_name(const QDateTime& when) {
    return when.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".csv");
}

bool for_each_csv_record(std::string_view text,
                         const std::function<bool(std::vector<std::string>&)>& on_record) {
    // StartField differs from StartRecord in one way: a line break there still closes an empty
    // last field. So "a,\n" gives the two fields a and empty.
    enum class State { StartRecord, StartField, InField, InQuoted, QuoteInQuoted };
    std::vector<std::string> record;
    std::string field;
    State state = State::StartRecord;

    const auto end_field = [&] {
        // The field is moved out and then cleared, so the next field starts empty whatever the
        // move left behind.
        record.push_back(std::move(field));
        field.clear();
    };
    // One record at a time: a big file never lives a second time as records.
    const auto end_record = [&] {
        const bool go_on = on_record(record);
        // Cleared after the callback, which may have moved the fields out, so the next record
        // starts as an empty vector.
        record.clear();
        state = State::StartRecord;
        return go_on;
    };

    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool line_break = c == '\n' || c == '\r';
        // Inside quotes a line break belongs to the field; in every other state it ends the
        // record.
        if (line_break && state != State::InQuoted) {
            if (state != State::StartRecord) end_field();
            if (!end_record()) return false;  // an empty line gives an empty record
            // CRLF counts as one break and gives no extra empty record. A lone CR or a lone LF
            // each ends a record.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            continue;
        }
        switch (state) {
        case State::StartRecord:
        case State::StartField:
            if (c == '"') state = State::InQuoted;
            else if (c == ',') { end_field(); state = State::StartField; }
            else { field.push_back(c); state = State::InField; }
            break;
        case State::InField:
            if (c == ',') { end_field(); state = State::StartField; }
            else field.push_back(c);  // a '"' here is an ordinary character
            break;
        case State::InQuoted:
            if (c == '"') state = State::QuoteInQuoted;
            else field.push_back(c);
            break;
        case State::QuoteInQuoted:
            // Example: "b""c" ends as b"c, while "ab"x carries on unquoted and ends as abx.
            if (c == '"') { field.push_back('"'); state = State::InQuoted; }
            else if (c == ',') { end_field(); state = State::StartField; }
            else { field.push_back(c); state = State::InField; }  // lenient, like common readers
            break;
        }
    }
    // The last line needs no line break; an unterminated quoted field ends here.
    if (state != State::StartRecord) {
        end_field();
        return end_record();
    }
    return true;
}

std::vector<std::vector<std::string>> read_csv_records(std::string_view text) {
    std::vector<std::vector<std::string>> records;
    for_each_csv_record(text, [&](std::vector<std::string>& record) {
        // Takes the fields by move; end_record then clears whatever is left.
        records.push_back(std::move(record));
        return true;
    });
    return records;
}

CsvImportResult import_csv(const QByteArray& bytes, DeadlineList& list) {
    CsvImportResult result;
    std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    std::size_t bad = 0;
    // On failure, bad is the offset of the first invalid byte, which the message shows.
    if (!detail::is_valid_utf8(text, &bad)) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "the file is not valid UTF-8 (byte 0x%02x at offset %zu)",
                      static_cast<unsigned>(static_cast<unsigned char>(text[bad])), bad);
        result.error = buf;
        return result;
    }
    // Only one leading mark is dropped.
    if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
    bool header_seen = false;
    for_each_csv_record(text, [&](const std::vector<std::string>& rec) {
        // The first record is the header even when it is an empty line.
        if (!header_seen) {
            header_seen = true;
            return true;
        }
        // Shorter records, empty lines among them, are skipped without an error.
        if (rec.size() < 3) return true;
        const auto field = [&](std::size_t k) { return std::string(detail::strip_unicode(rec[k])); };
        DeadlineEntry e;
        e.start_time = field(1);
        e.end_time = field(2);
        if (rec.size() >= 4) e.duration = field(3);
        if (e.duration.empty()) {
            try {
                // The end is read in its own statement because the order of argument evaluation is
                // unspecified. This way an unreadable end's message wins over the start's.
                const std::int64_t end = read_time_of_day(e.end_time);  // the end's error first
                e.duration = format_duration(span_seconds(read_time_of_day(e.start_time), end),
                                             DurationStyle::Unpadded);
            } catch (const ScheduleError& err) {
                result.error = err.what();
                // False stops the walk. Entries appended before stay in the list, and appended
                // still counts them.
                return false;
            }
        }
        if (rec.size() >= 5) e.title = field(4);
        e.status = rec.size() >= 6 ? field(5) : std::string(kStatusWaiting);
        list.push_back(std::move(e));
        ++result.appended;
        return true;
    });
    // Reached only when the text gives no record at all, such as empty input or a lone mark.
    if (!header_seen) result.error = "the file holds no line";
    return result;
}

CsvImportResult import_csv_file(const QString& path, DeadlineList& list) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        CsvImportResult result;
        result.error = "cannot open " + path.toStdString() + ": " + file.errorString().toStdString();
        return result;
    }
    // The whole file is read into memory before the import starts.
    return import_csv(file.readAll(), list);
}

}  // namespace zelkora::schedule
