// CSV import, fed any bytes. The export of what import accepted must import
// back to the same entries and export to the same bytes again.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "schedule/csv.h"

using namespace zelkora::schedule;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    DeadlineList first;
    const CsvImportResult imported = import_csv(bytes, first);
    FUZZ_CHECK(imported.appended == first.size(), "appended counts the entries added");
    FUZZ_CHECK(imported.ok() || !imported.error.empty(), "a failure says why");

    const QByteArray exported = export_csv(first);
    DeadlineList second;
    const CsvImportResult again = import_csv(exported, second);
    FUZZ_CHECK(again.ok(), "our own export imports");
    FUZZ_CHECK(second == first, "export of what import accepted imports back the same");
    FUZZ_CHECK(export_csv(second) == exported, "exporting again gives the same bytes");
    return 0;
}
