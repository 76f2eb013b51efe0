/*
 * Tests how schedule entries become JSON text and back, and how a store that owns one schedule
 * file on disk loads and saves it. The first group compares serialize_schedule output with fixture
 * files byte for byte. It also checks which inputs parse_schedule keeps, and when it reports the
 * result as faithful, meaning nothing was dropped or converted. The store tests write a file into
 * a temporary folder, load it and save it. They check that a file which did not read back
 * faithfully is kept as a .bak before the first overwrite, and only then.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "refused_name.h"
#include "schedule/schedule_file.h"
#include "schedule_test_util.h"

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace zelkora::schedule {
namespace {

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros work only in functions returning
// void. A missing fixture is reported here, and the caller's comparison then fails.
std::string fixture(const char* name) {
    QFile f(QStringLiteral(ZELKORA_FIXTURES "/schedule/") + QString::fromLatin1(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll().toStdString();
}

// Returns "<missing>" for a file that cannot be opened, so a test expecting any real content, even
// empty content, fails visibly.
std::string read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<missing>");
}

void write_file(const QString& path, const std::string& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// One ordinary entry marked passed and one gap entry; two_entries.json holds exactly this list as
// serialize_schedule writes it.
DeadlineList two_entries() {
    return {make_entry("09:00:00", "09:30:00", "30'00\"", "晨会", kStatusPassed),
            make_gap_entry("09:30:00", "10:00:00", "30'00\"")};
}

TEST(ScheduleFile, WritesTheLayoutByteForByte) {
    EXPECT_EQ(serialize_schedule(two_entries()), fixture("two_entries.json"));
    EXPECT_EQ(serialize_schedule({}), fixture("empty.json"));
}

TEST(ScheduleFile, ReadsBackWhatItWrites) {
    const ParsedSchedule parsed = parse_schedule(fixture("two_entries.json"));
    EXPECT_TRUE(parsed.faithful);
    EXPECT_EQ(parsed.entries, two_entries());
}

// Unknown keys land in extras and escapes decode into the title, yet writing the parsed entries
// back gives the original bytes.
TEST(ScheduleFile, CarriesOtherKeysAndEscapesAlong) {
    const std::string bytes = fixture("extras.json");
    const ParsedSchedule parsed = parse_schedule(bytes);
    ASSERT_TRUE(parsed.faithful);
    ASSERT_EQ(parsed.entries.size(), 1u);
    const DeadlineEntry& e = parsed.entries[0];
    EXPECT_EQ(e.title, "Tab\there \"quoted\" \\ end\x1f");
    EXPECT_EQ(e.extras["note"], "kept");
    EXPECT_EQ(e.extras["meta"]["n"], 2.5);
    EXPECT_EQ(serialize_schedule(parsed.entries), bytes);
}

// Whatever the input order, output lists start_time, end_time, duration, title and status first,
// then extras such as "x", indented four spaces per level.
TEST(ScheduleFile, KnownKeysAreWrittenInRecordOrderThenExtras) {
    const ParsedSchedule parsed = parse_schedule(
        R"([{"x": 1, "status": "s", "duration": "1'0\"", "end_time": "e", "start_time": "b", "title": "t"}])");
    ASSERT_TRUE(parsed.faithful);
    EXPECT_EQ(serialize_schedule(parsed.entries),
              "[\n    {\n        \"start_time\": \"b\",\n        \"end_time\": \"e\",\n"
              "        \"duration\": \"1'0\\\"\",\n        \"title\": \"t\",\n        \"status\": \"s\",\n"
              "        \"x\": 1\n    }\n]");
}

// Each case gives how many entries are kept and whether the result is faithful; faithful turns
// false when any item is skipped or any value changed, even if other entries survive.
TEST(ScheduleFile, KeepsWhatIsUsable) {
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t entries;
        bool faithful;
    };
    const std::string ok = R"({"start_time": "09:00:00", "end_time": "10:00:00", "duration": "60'00\""})";
    // Depth counts the outer array and the entry object: 255 brackets inside "x" make 257 levels
    // and are refused, 254 make 256 and are kept. A byte-order mark is skipped without loss, and
    // missing title and status are no loss either.
    const Case cases[] = {
        {"empty array", "[]", 0, true},
        {"byte-order mark", "\xEF\xBB\xBF[" + ok + "]", 1, true},
        {"missing title and status", "[" + ok + "]", 1, true},
        {"invalid JSON", "[" + ok, 0, false},
        {"not UTF-8", "[\"\xff\"]", 0, false},
        {"empty file", "", 0, false},
        {"an object, not a list", ok, 0, false},
        {"a bare string", "\"x\"", 0, false},
        {"items that are not objects are skipped", "[1, \"a\", [" + ok + "], " + ok + "]", 1, false},
        {"items without a time field are skipped",
         R"([{"start_time": "09:00:00", "duration": "60'00\""}, )" + ok + "]", 1, false},
        {"without duration, unreadable times: skipped",
         R"([{"start_time": "9:00", "end_time": "10:00:00"}, )" + ok + "]", 1, false},
        {"a container in a known key is unusable",
         R"([{"start_time": ["09:00:00"], "end_time": "10:00:00", "duration": "1'0\""}, )" + ok + "]", 1,
         false},
        {"nesting deeper than 256 levels is unreadable",
         R"([{"start_time": "", "end_time": "", "duration": "", "x": )" + std::string(255, '[') +
             std::string(255, ']') + "}]",
         0, false},
        {"nesting 100,000 levels deep (writing it back overflowed the stack)",
         R"([{"start_time": "", "end_time": "", "duration": "", "x": )" + std::string(100000, '[') +
             std::string(100000, ']') + "}]",
         0, false},
        {"nesting of 256 levels is kept",
         R"([{"start_time": "", "end_time": "", "duration": "", "x": )" + std::string(254, '[') +
             std::string(254, ']') + "}]",
         1, true},
        {"scalars in known keys become text",
         R"([{"start_time": 9, "end_time": true, "duration": null, "title": 1.5}])", 1, false},
    };
    for (const Case& c : cases) {
        const ParsedSchedule parsed = parse_schedule(c.bytes);
        EXPECT_EQ(parsed.entries.size(), c.entries) << c.name;
        EXPECT_EQ(parsed.faithful, c.faithful) << c.name;
    }
    // The last case holds the scalars; null becomes an empty duration, so describe ends with a
    // blank after "9-true".
    const ParsedSchedule converted = parse_schedule(std::rbegin(cases)->bytes);  // the scalars
    ASSERT_EQ(converted.entries.size(), 1u);
    EXPECT_EQ(test::describe(converted.entries), "1.5 9-true ");
}

TEST(ParseSchedule, MissingDurationIsTakenFromTheSpan) {
    // Such an entry used to be dropped, and lost at the next exit.
    const ParsedSchedule parsed = parse_schedule(
        R"([{"start_time": "09:00:00", "end_time": "10:00:05", "title": "a"},)"
        R"( {"start_time": "23:30:00", "end_time": "00:15:00", "title": "b"}])");
    // 09:00:00 to 10:00:05 is 3605 s, written unpadded as 60'5"; 23:30:00 to 00:15:00 wraps past
    // midnight to 2700 s, 45'0". Deriving the duration leaves the result faithful.
    EXPECT_EQ(test::describe(parsed.entries),
              "a 09:00:00-10:00:05 60'5\" | b 23:30:00-00:15:00 45'0\"");
    EXPECT_TRUE(parsed.faithful);
}

TEST(ScheduleFile, ReservesNoMoreThanTheBytesCanHold) {
    // Every '{' might open an entry, but a file of braces is no schedule.
    const std::string braces(1 << 20, '{');
    const ParsedSchedule parsed = parse_schedule("[" + braces);
    EXPECT_TRUE(parsed.entries.empty());
    // Reserved capacity must stay within twice the input size, so a megabyte of braces cannot make
    // the parser reserve one DeadlineEntry per brace.
    EXPECT_LE(parsed.entries.capacity() * sizeof(DeadlineEntry), 2 * braces.size());
}

// Each test gets a fresh temporary folder; dir is declared before path and bak because members
// initialise in declaration order and path is built from it.
class ScheduleStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QString::fromLatin1(kScheduleFileName));
    QString bak = path + QStringLiteral(".bak");
};

// With no file there is nothing to keep, so no backup is pending and the first save writes the
// file without a .bak.
TEST_F(ScheduleStoreTest, MissingFileLoadsEmptyAndIsCreatedOnSave) {
    ScheduleStore store(path);
    EXPECT_TRUE(store.load().empty());
    EXPECT_FALSE(store.backup_pending());
    EXPECT_TRUE(store.save(two_entries()));
    EXPECT_EQ(read_file(path), fixture("two_entries.json"));
    EXPECT_FALSE(QFile::exists(bak));
}

// A faithful load leaves nothing pending, so saving the loaded list rewrites the same bytes and
// makes no .bak.
TEST_F(ScheduleStoreTest, ReadableFileRoundTripsUnchanged) {
    write_file(path, fixture("extras.json"));
    ScheduleStore store(path);
    const DeadlineList loaded = store.load();
    EXPECT_EQ(loaded.size(), 1u);
    EXPECT_TRUE(store.save(loaded));
    EXPECT_EQ(read_file(path), fixture("extras.json"));
    EXPECT_FALSE(QFile::exists(bak));
}

// The first save replaces the older .bak with the unreadable file; once kept, backup_pending turns
// false and later saves write only the schedule.
TEST_F(ScheduleStoreTest, UnreadableFileIsKeptAsBakBeforeTheFirstOverwrite) {
    const std::string broken = "[{\"start_time\": \"09:00:00\", oops";
    write_file(path, broken);
    write_file(bak, "an older backup");
    ScheduleStore store(path);
    EXPECT_TRUE(store.load().empty());
    EXPECT_TRUE(store.backup_pending());
    EXPECT_EQ(read_file(path), broken);  // loading touches nothing

    ASSERT_TRUE(store.save({}));
    EXPECT_EQ(read_file(bak), broken);
    EXPECT_EQ(read_file(path), "[]");
    EXPECT_FALSE(store.backup_pending());

    ASSERT_TRUE(store.save(two_entries()));  // later saves leave the .bak alone
    EXPECT_EQ(read_file(bak), broken);
    EXPECT_EQ(read_file(path), fixture("two_entries.json"));
}

// Dropping the leading number still leaves both entries, but the load is unfaithful, so the
// original text goes to .bak at the first save.
TEST_F(ScheduleStoreTest, PartlyUsableFileIsKeptAsBakToo) {
    const std::string mixed = "[1, " + fixture("two_entries.json").substr(1);
    write_file(path, mixed);
    ScheduleStore store(path);
    EXPECT_EQ(store.load(), two_entries());
    ASSERT_TRUE(store.save(two_entries()));
    EXPECT_EQ(read_file(bak), mixed);
}

// The system refuses to make the .bak (as a policy or a failing disk may, even
// for root): the save is refused with a reason and the unreadable file stays
// byte for byte, at every save until the .bak can be made.
TEST_F(ScheduleStoreTest, UnreadableFileIsNeverOverwrittenUnkept) {
    if (!test::RefusedName::works()) GTEST_SKIP() << "cannot make the system refuse a name here";
    const std::string broken = "[{\"title\": \"\xe6\x99\xa8\xe4\xbc\x9a\", oops";
    write_file(path, broken);
    ScheduleStore store(path);
    store.load();
    {
        // While refused lives, making the .bak fails; two attempts show the refusal holds at every
        // save and the schedule file is not written in between.
        const test::RefusedName refused(".bak");
        for (int attempt = 0; attempt < 2; ++attempt) {
            QString error;
            EXPECT_FALSE(store.save(two_entries(), &error));
            EXPECT_FALSE(error.isEmpty());
            EXPECT_EQ(read_file(path), broken);
            EXPECT_FALSE(QFile::exists(bak));
        }
    }
    ASSERT_TRUE(store.save(two_entries()));  // the way is clear: kept first, then written
    EXPECT_EQ(read_file(bak), broken);
    EXPECT_EQ(read_file(path), fixture("two_entries.json"));
}

#ifndef Q_OS_WIN
// A FIFO under the schedule's name would hold the start for ever: not read,
// not replaced, said once.
TEST_F(ScheduleStoreTest, AFifoIsLeftInPlaceAndNotSaved) {
    // Creates a FIFO at the schedule path, readable and writable by the owner only.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    ScheduleStore store(path);
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(store.load().empty());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Zelkora: " + path.toStdString() +
                  " is a FIFO, not a file; left in place, the schedule starts empty and is not saved\n");
    EXPECT_TRUE(store.left_in_place());
    QString error;
    EXPECT_FALSE(store.save(two_entries(), &error));
    // The path still exists but is not a regular file: the FIFO was neither replaced nor removed.
    EXPECT_TRUE(QFileInfo(path).isFile() == false && QFileInfo::exists(path));
    EXPECT_FALSE(QFile::exists(bak));
}
#endif

// Beyond any real plan: not read at all (it cost its size in memory and
// seconds at every start), kept as .bak at the first save, and said.
TEST_F(ScheduleStoreTest, AFileBeyondTheLimitIsNotReadAndKeptAsBakWithOneLine) {
    {
        QFile big(path);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // One byte over kMaxScheduleBytes is the smallest size past the limit.
        ASSERT_TRUE(big.resize(kMaxScheduleBytes + 1));  // sparse
    }
    ScheduleStore store(path);
    EXPECT_TRUE(store.load().empty());
    EXPECT_TRUE(store.backup_pending());
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(store.save(two_entries()));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Zelkora: unreadable schedule file kept as " + bak.toStdString() + "\n");
    // The .bak holds the whole file at its full size.
    EXPECT_EQ(QFileInfo(bak).size(), kMaxScheduleBytes + 1);
    EXPECT_EQ(read_file(path), fixture("two_entries.json"));
}

TEST_F(ScheduleStoreTest, SaveFailureIsReportedAndNothingIsLost) {
    // The parent folders do not exist, so writing fails; save returns false and fills error.
    ScheduleStore store(dir.filePath(QStringLiteral("no/such/folder/") + QString::fromLatin1(kScheduleFileName)));
    QString error;
    EXPECT_FALSE(store.save(two_entries(), &error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace zelkora::schedule
