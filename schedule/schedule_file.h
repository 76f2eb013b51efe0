#pragma once

#include <QString>

#include <string>
#include <string_view>

#include "schedule/entry.h"

namespace zelkora::schedule {

inline constexpr const char* kScheduleFileName = "Zelkora_schedule.json";

struct ParsedSchedule {
    DeadlineList entries;
    // True when `entries` holds everything the bytes held, so writing them back
    // loses nothing. False for unreadable bytes (invalid UTF-8 or JSON), a JSON
    // value that is not an array, and arrays with unusable items or values
    // that had to be converted.
    bool faithful = true;
};

// Parses schedule file bytes (UTF-8 JSON array; a leading byte-order mark is
// accepted; a document nesting deeper than 256 levels counts as unreadable).
// What is usable is kept:
//  - an item that is not an object, or lacks start_time or end_time, or holds
//    an array/object in one of the six known keys, is skipped;
//  - an item without duration gets the span from start to end (modulo a day,
//    unpadded) when both read as times of day, and is skipped otherwise;
//  - a number, true/false or null in a known key becomes text (5 -> "5",
//    null -> "");
//  - other keys go to `extras`, in file order.
// Never throws.
ParsedSchedule parse_schedule(std::string_view bytes);

// The file layout: 4-blank indent, non-ASCII written as itself, keys in record
// order (color after status, then extras), no trailing line break, an empty
// list as "[]".
std::string serialize_schedule(const DeadlineList& entries);

// Far beyond any real plan (100,000 entries take about 10 MB); a bigger file
// was not written by us, and is not read (it would cost its size in memory
// and seconds at every start).
inline constexpr qint64 kMaxScheduleBytes = 32 * 1024 * 1024;

// The schedule file on disk.
//
// load(): missing, unreadable, too big or malformed -> empty list, no message;
// something other than a file under its name (a FIFO, a folder) -> empty
// list, one line, and it is left in place: never read nor replaced.
// save(): atomic replace (config::write_file_atomically). When the last load() found a file it
// could not take over whole (see ParsedSchedule::faithful), that file is first
// copied to <path>.bak (Zelkora_schedule.json.bak), and one line says so; if
// the copy fails the file is left alone and save() fails.
class ScheduleStore {
public:
    explicit ScheduleStore(QString path);

    const QString& path() const { return path_; }
    QString backup_path() const { return path_ + QStringLiteral(".bak"); }

    DeadlineList load();
    // True when the next save() keeps the present file as .bak first.
    bool backup_pending() const { return backup_pending_; }

    // False with the reason in *error (the file itself not named) when the
    // file (or the .bak) cannot be written; the previous file is then kept whole.
    bool save(const DeadlineList& entries, QString* error = nullptr);
    // The same for a schedule already in the file's layout (serialize_schedule).
    bool save_serialized(const std::string& data, QString* error = nullptr);

    // load() found something other than a file: nothing is written there.
    bool left_in_place() const { return left_in_place_; }

private:
    QString path_;
    bool backup_pending_ = false;
    bool unreadable_ = false;  // nothing of it could be read
    bool left_in_place_ = false;
};

}  // namespace zelkora::schedule
