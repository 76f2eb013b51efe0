/*
 * Tests for the schedule's CSV exchange. export_csv turns a DeadlineList into bytes: a UTF-8
 * byte-order mark, a fixed header row, then one numbered record per entry. import_csv reads such
 * bytes back, always skipping the first record, and appends entries to the list it is given rather
 * than replacing it. The export tests compare byte for byte against a fixture file. The import
 * tests cover line-break styles, trimming, quoting, the defaults filled in for missing fields, and
 * how many entries stay appended when a later record fails. read_csv_records is checked on its own
 * as the record splitter under the importer.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QFile>

#include "schedule/csv.h"
#include "schedule_test_util.h"

namespace zelkora::schedule {
namespace {

using test::describe;

// A failed open is reported with the file's name but the test carries on, so the comparison that
// uses the returned bytes fails as well.
QByteArray fixture(const char* name) {
    QFile f(QStringLiteral(ZELKORA_FIXTURES "/schedule/") + QString::fromLatin1(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// The export fixture's entries: plain texts, a title with a comma, one with a
// line break, one starting with a double-quote mark, a status with quotes inside.
DeadlineList exported_entries() {
    // The gap entry's duration is unpadded ("30'0\"") while the others are padded. The round-trip
    // test shows texts survive export and import unchanged, so the fixture must hold both forms.
    return {make_entry("09:00:00", "09:30:00", "30'00\"", "晨会", kStatusPassed),
            make_gap_entry("09:30:00", "10:00:00", "30'0\""),
            make_entry("10:00:00", "10:05:00", "05'00\"", "a, b", kStatusRunning),
            make_entry("10:05:00", "10:06:00", "01'00\"", "two\nlines", ""),
            make_entry("10:06:00", "10:07:00", "01'00\"", "\"quoted\" title", "say \"hi\"")};
}

// Wrapping the literal makes the expected value a QByteArray, so EXPECT_EQ compares contents
// instead of pointers.
QByteArray utf8(const char* text) { return QByteArray(text); }

TEST(CsvExport, WritesTheFileByteForByte) {
    EXPECT_EQ(export_csv(exported_entries()), fixture("export.csv"));
    // An empty list still yields the byte-order mark and the header line, ending in a single LF.
    EXPECT_EQ(export_csv(DeadlineList{}), utf8("\xEF\xBB\xBF序号,开始时间,结束时间,持续时间,主题内容,状态\n"));
}

TEST(CsvExport, ToADevice) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(export_csv(exported_entries(), buffer));
    EXPECT_EQ(buffer.data(), fixture("export.csv"));

    // This buffer is never opened. The export must then return false and fill the optional error
    // text; the call above omits that argument.
    QBuffer closed;
    QString error;
    EXPECT_FALSE(export_csv(exported_entries(), closed, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(CsvExport, EveryKindOfLineBreakIsQuotedAndReadsBack) {
    struct Case { const char* title; const char* written; };
    const Case cases[] = {
        {"a\rb", "\"a\rb\""},  // a lone CR ends a line for most readers, ours included
        {"a\nb", "\"a\nb\""},
        {"a\r\nb", "\"a\r\nb\""},
        {"a,b", "\"a,b\""},
        {"a b", "a b"},
    };
    for (const Case& c : cases) {
        const DeadlineList list{make_entry("09:00:00", "09:30:00", "30'00\"", c.title, kStatusWaiting)};
        const QByteArray bytes = export_csv(list);
        // Expected record: index 1, start, end, duration, title, status. The duration 30'00" holds
        // a double-quote yet is written bare, so a quote that does not lead a field does not force
        // quoting.
        const QByteArray line = QByteArray("1,09:00:00,09:30:00,30'00\",") + c.written + "," + kStatusWaiting + "\n";
        EXPECT_TRUE(bytes.endsWith(line)) << c.title;
        DeadlineList back;
        // Reading back must skip the header and give exactly one entry whose title equals the
        // original, including a lone CR kept inside quotes.
        ASSERT_TRUE(import_csv(bytes, back).ok()) << c.title;
        ASSERT_EQ(back.size(), 1u) << c.title;
        EXPECT_EQ(back[0].title, c.title);
    }
}

// The name is the local date as year, month and day digits, an underscore, then hour, minute and
// second, each of the last five zero-padded to two digits, plus ".csv".
TEST(CsvExport, DefaultFileName) {
    EXPECT_EQ(default_export_file_name(QDateTime(QDate(2024, 3, 5), QTime(17, 8, 9))),
              QStringLiteral("20240305_170809.csv"));
}

TEST(CsvImport, RoundTripAppendsACopyOfEveryEntry) {
    DeadlineList list = exported_entries();
    // The list is both the source and the target: five entries go in and five copies are appended
    // after them.
    const CsvImportResult r = import_csv(export_csv(list), list);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.appended, 5u);
    ASSERT_EQ(list.size(), 10u);
    for (std::size_t i = 0; i < 5; ++i) {
        DeadlineEntry copy = list[i];
        copy.color.reset();  // colours are not exported
        EXPECT_EQ(list[i + 5], copy) << i;
    }
}

// A missing or empty duration is computed from start and end, unpadded. 09:00:00 to 09:30:00 gives
// 30'0", and 23:30:00 to 00:15:00 wraps over midnight to 45'0". A given duration means the times
// are taken as text without being read.
TEST(CsvImport, RecordsBecomeEntries) {
    struct Case {
        const char* name;
        const char* bytes;
        const char* entries;   // describe() of what was appended
        const char* statuses;  // statuses joined with '/'
    };
    const Case cases[] = {
        {"three fields: computed unpadded duration, empty title, waiting",
         "h\n1,09:00:00,09:30:00\n", " 09:00:00-09:30:00 30'0\"", "等待计时"},
        {"across midnight", "h\n1,23:30:00,00:15:00\n", " 23:30:00-00:15:00 45'0\"", "等待计时"},
        {"empty duration is computed, empty status kept",
         "h\n1,9:0:0,10:0:0,,T,\n", "T 9:0:0-10:0:0 60'0\"", ""},
        {"duration and status as given", "h\n1,09:00:00,09:30:00,30'00\",T,完成计时\n",
         "T 09:00:00-09:30:00 30'00\"", "完成计时"},
        {"times unchecked when a duration is given", "h\n1,9:00,x,5'0\",T\n", "T 9:00-x 5'0\"", "等待计时"},
        {"short records skipped, extra fields ignored",
         "h\n\n1,09:00:00\n2,09:00:00,09:10:00,10'0\",A,s,extra,more\n", "A 09:00:00-09:10:00 10'0\"", "s"},
        {"CR LF, no byte-order mark", "h\r\n1,09:00:00,09:30:00,,A\r\n2,10:00:00,10:30:00,,B\r\n",
         "A 09:00:00-09:30:00 30'0\" | B 10:00:00-10:30:00 30'0\"", "等待计时/等待计时"},
        {"CR only", "h\r1,09:00:00,09:30:00,,A\r", "A 09:00:00-09:30:00 30'0\"", "等待计时"},
        {"no final line break", "\xEF\xBB\xBFh\n1,09:00:00,09:30:00,,A", "A 09:00:00-09:30:00 30'0\"",
         "等待计时"},
        {"fields are trimmed, full-width blanks too",
         "h\n1, 09:00:00 ,\t09:30:00,\xE3\x80\x80 30'00\" , A B \xC2\xA0,x\n", "A B 09:00:00-09:30:00 30'00\"",
         "x"},
        {"quoted fields hold commas, line breaks and doubled quotes",
         "h\n1,09:00:00,09:30:00,,\"a, \"\"b\"\"\nc\",s\n", "a, \"b\"\nc 09:00:00-09:30:00 30'0\"", "s"},
        {"a quote inside an unquoted field is ordinary", "h\n1,09:00:00,09:30:00,30'00\",a\"b,s\n",
         "a\"b 09:00:00-09:30:00 30'00\"", "s"},
        {"the first record is skipped whatever it holds", "1,09:00:00,09:30:00,,A\n", "", ""},
        {"a header alone imports nothing", "\xEF\xBB\xBF序号,开始时间,结束时间,持续时间,主题内容,状态\n", "", ""},
    };
    // Each case starts from an empty list; every appended entry must come without a colour.
    for (const Case& c : cases) {
        DeadlineList list;
        const CsvImportResult r = import_csv(QByteArray(c.bytes), list);
        EXPECT_TRUE(r.ok()) << c.name << ": " << r.error;
        EXPECT_EQ(describe(list), c.entries) << c.name;
        std::string statuses;
        for (const auto& e : list) statuses += (statuses.empty() ? "" : "/") + e.status;
        EXPECT_EQ(statuses, c.statuses) << c.name;
        for (const auto& e : list) EXPECT_FALSE(e.color) << c.name;
    }
}

// With no quotes, the comma splits the title. "a" is the title, "b" becomes the status, and "c" is
// dropped as an extra field.
TEST(CsvImport, ACommaInAnUnquotedTitleShiftsTheFields) {
    DeadlineList list;
    ASSERT_TRUE(import_csv("h\n1,09:00:00,09:30:00,30'00\",a,b,c\n", list).ok());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].title, "a");
    EXPECT_EQ(list[0].status, "b");
}

// Every case starts with one existing entry. kept counts entries appended before the failure, and
// they stay in the list. In the not-UTF-8 case the offset counts from the first byte of the input:
// "h\n" is 2 bytes and "1,09:00:00,09:30:00,," is 21, so 0xff sits at 23. In the last case record
// 1 imports and record 2 stops the run, so record 3 is never read.
TEST(CsvImport, Failures) {
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* error;
        std::size_t kept;
    };
    const Case cases[] = {
        {"empty file", QByteArray(), "the file holds no line", 0},
        {"byte-order mark only", QByteArray("\xEF\xBB\xBF"), "the file holds no line", 0},
        {"not UTF-8", QByteArray("h\n1,09:00:00,09:30:00,,\xff\n"),
         "the file is not valid UTF-8 (byte 0xff at offset 23)", 0},
        {"unreadable time without a duration stops the import",
         QByteArray("h\n1,08:00:00,08:30:00\n2,9:00,09:30:00\n3,10:00:00,10:30:00\n"),
         "Invalid time format: 9:00", 1},
    };
    for (const Case& c : cases) {
        DeadlineList list{test::entry("existing", "07:00:00", "07:30:00")};
        const CsvImportResult r = import_csv(c.bytes, list);
        EXPECT_EQ(r.error, c.error) << c.name;
        EXPECT_EQ(r.appended, c.kept) << c.name;
        EXPECT_EQ(list.size(), 1 + c.kept) << c.name;
    }
}

// A file that cannot be opened gives a failed result and appends nothing. The same list then takes
// the fixture's five entries.
TEST(CsvImport, FileThatCannotBeOpened) {
    DeadlineList list;
    const CsvImportResult r = import_csv_file(QStringLiteral("/nonexistent/dir/x.csv"), list);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(import_csv_file(QStringLiteral(ZELKORA_FIXTURES "/schedule/export.csv"), list).ok());
    EXPECT_EQ(list.size(), 5u);
}

TEST(CsvRecords, StandardQuoting) {
    using Records = std::vector<std::vector<std::string>>;
    // Empty input gives no record at all.
    EXPECT_EQ(read_csv_records(""), Records{});
    // A lone line break gives one record with no fields, not one empty field.
    EXPECT_EQ(read_csv_records("\n"), (Records{{}}));
    // A trailing comma keeps an empty last field, and a last line without a break still ends a
    // record.
    EXPECT_EQ(read_csv_records("a,\n,b"), (Records{{"a", ""}, {"", "b"}}));
    // Inside quotes, a doubled quote reads as one and a CR LF stays in the field.
    EXPECT_EQ(read_csv_records("\"a\"\"b\",\"c\r\nd\"\r\n"), (Records{{"a\"b", "c\r\nd"}}));
    EXPECT_EQ(read_csv_records("\"ab\"cd,e"), (Records{{"abcd", "e"}}));  // lenient after a closing quote
    EXPECT_EQ(read_csv_records("\"open"), (Records{{"open"}}));            // unterminated: to the end
}

}  // namespace
}  // namespace zelkora::schedule
