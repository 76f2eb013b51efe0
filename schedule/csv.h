#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "schedule/entry.h"

class QDateTime;
class QIODevice;

namespace zelkora::schedule {

// Export: UTF-8 byte-order mark, LF after every line, the header
// "序号,开始时间,结束时间,持续时间,主题内容,状态", then one line per entry:
// position (1-based), start, end, duration, title, status as held; no colour.
// A field is quoted only when it holds a comma or a line break or begins with
// '"' (inner '"' doubled); every other field, durations included, as is.
QByteArray export_csv(const DeadlineList& list);
// Writes the same bytes to `device`; false with a description on failure.
bool export_csv(const DeadlineList& list, QIODevice& device, QString* error = nullptr);
// Writes them to the file at `path`, whole or not at all; false with the
// system's reason (the path not named) on failure.
bool export_csv_file(const DeadlineList& list, const QString& path, QString* error = nullptr);

// The default export file name, "%Y%m%d_%H%M%S.csv" of a local date-time.
QString default_export_file_name(const QDateTime& when);

struct CsvImportResult {
    std::size_t appended = 0;
    std::string error;  // the failure's description, empty on success
    bool ok() const { return error.empty(); }
};

// Import: appends an entry to `list` for every record of 3 or more fields after
// the header (standard CSV; BOM skipped; LF, CRLF, CR; fields stripped of
// blanks). A missing or empty duration is computed from the start and end,
// modulo 24 h, unpadded; a missing status is "等待计时". Fails (entries
// appended before stay) when the bytes are not UTF-8, hold no line at all, or
// a record without duration has a start or end that cannot be read.
// The caller refreshes the table in every case.
CsvImportResult import_csv(const QByteArray& bytes, DeadlineList& list);
// Reads the file first; a file that cannot be opened fails with nothing appended.
CsvImportResult import_csv_file(const QString& path, DeadlineList& list);

// Standard CSV records of UTF-8 text (no BOM handling), handed over one at a
// time; `on_record` may take the fields and returns false to stop. False when stopped.
bool for_each_csv_record(std::string_view text,
                         const std::function<bool(std::vector<std::string>&)>& on_record);
// All of them at once. Exposed for tests.
std::vector<std::vector<std::string>> read_csv_records(std::string_view text);

}  // namespace zelkora::schedule
