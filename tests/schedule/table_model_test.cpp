/*
 * Tests refresh_entries, which normalises time and duration texts in place and sets each entry's
 * status from the clock. It also tests the row tags and colours chosen from title and status, and
 * ScheduleTableModel, which shows the list as it stood at the last refresh. The model reads a list
 * that the tests change directly; rows change only when refresh is called, which also writes
 * diagnostics to the given stream. WarningCounter catches QAbstractItemModelTester reports through
 * Qt's message handler, so any broken model rule shows as a counted warning.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include <sstream>

#include "schedule/schedule_table_model.h"
#include "schedule_test_util.h"

namespace zelkora::schedule {
namespace {

using test::at;
using test::entry;

// Counts the warnings the model tester reports.
class WarningCounter {
public:
    // Installs the handler and zeroes the shared count; count and messages are function statics
    // because a QtMessageHandler is a plain function pointer with no object to hold them.
    WarningCounter() { previous_ = qInstallMessageHandler(&WarningCounter::handler); count() = 0; }
    // Restores the handler that was in place before.
    ~WarningCounter() { qInstallMessageHandler(previous_); }
    static int& count() { static int n = 0; return n; }
    static QStringList& messages() { static QStringList m; return m; }

private:
    // Debug and info messages are ignored; warnings and anything more severe are counted and kept,
    // and none is passed on to the previous handler.
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type != QtDebugMsg && type != QtInfoMsg) {
            ++count();
            messages() << msg;
        }
    }
    QtMessageHandler previous_;
};

QString cell(const ScheduleTableModel& m, int row, int column, int role = Qt::DisplayRole) {
    return m.data(m.index(row, column), role).toString();
}

// A's "9:5:0" is padded and "30'15" gets its closing mark. At 09:30 A (09:05 to 10:00) runs and B
// (23:00 to 01:00) waits; stored statuses, even completed, are replaced.
TEST(RefreshEntries, NormalisesInPlaceAndSetsStatusesByTheClock) {
    DeadlineList list{make_entry("9:5:0", "10:0:0", "30'15", "A", kStatusCompleted),
                      make_entry("23:00:00", "01:00:00", "120'00\"", "B", "anything")};
    const RefreshResult r = refresh_entries(list, at("09:30:00"));
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.processed, 2u);
    EXPECT_EQ(test::describe(list), "A 09:05:00-10:00:00 30'15\" | B 23:00:00-01:00:00 120'00\"");
    EXPECT_EQ(list[0].status, kStatusRunning);
    EXPECT_EQ(list[1].status, kStatusWaiting);
    refresh_entries(list, at("00:30:00"));
    EXPECT_EQ(list[0].status, kStatusPassed);
    EXPECT_EQ(list[1].status, kStatusRunning);  // crosses midnight: runs until its end
}

// A, B and C run back to back from 23:00 to 00:03, B across midnight. Ends are inclusive, so at
// 00:03:00.5 all have passed, and the plan counts as over until 12:03:00, twelve hours after C's
// end.
TEST(RefreshEntries, StatusesOfAPlanAcrossMidnight) {
    struct Case {
        const char* now;
        const char* statuses;  // A B C
    };
    const Case cases[] = {
        {"22:00:00", "W W W"},  // the night to come
        {"23:30:00", "R W W"},
        {"23:59:59", "P R W"},
        {"00:00:30", "P R W"},  // B runs over midnight
        {"00:02:00", "P P R"},
        {"00:03:00.5", "P P P"},
        {"12:03:00", "P P P"},  // over until 12 hours after its end ...
        {"12:03:00.5", "W W W"},  // ... then the next night's
    };
    for (const Case& c : cases) {
        DeadlineList list{entry("A", "23:00:00", "23:59:00"), entry("B", "23:59:00", "00:01:00"),
                          entry("C", "00:01:00", "00:03:00")};
        refresh_entries(list, at(c.now));
        std::string got;
        for (const auto& e : list)
            got += std::string(got.empty() ? "" : " ") +
                   (e.status == kStatusRunning ? "R" : e.status == kStatusPassed ? "P" : "W");
        EXPECT_EQ(got, c.statuses) << c.now;
    }
}

// An entry whose text cannot be read keeps every field as stored and its error is recorded; the
// entries after it are still refreshed, and processed counts all three.
TEST(RefreshEntries, AnUnreadableEntryStaysAsStoredAndTheRestGoOn) {
    DeadlineList list{make_entry("9:0:0", "9:30:0", "30'00\"", "A", ""),
                      make_entry("9:30:0", "10:00", "30'00\"", "B", "old"),
                      make_entry("1:0:0", "2:0:0", "60'00\"", "C", "old")};
    const RefreshResult r = refresh_entries(list, at("12:00:00"));
    EXPECT_EQ(r.processed, 3u);
    EXPECT_EQ(r.diagnostic(), "Error updating TreeView: Invalid time format: 10:00");
    EXPECT_EQ(list[0].status, kStatusPassed);
    EXPECT_EQ(list[1].start_time, "9:30:0");  // as stored, not half normalised
    EXPECT_EQ(list[1].status, "old");
    EXPECT_EQ(list[2].start_time, "01:00:00");  // after it: refreshed as usual
    EXPECT_EQ(list[2].status, kStatusPassed);
    EXPECT_EQ(list.size(), 3u);

    // A duration with no apostrophe, or with a non-number minute part, fails with its own message;
    // those entries keep their unpadded times too, since a failing entry stays wholly as stored.
    DeadlineList bad_duration{make_entry("9:0:0", "9:30:0", "30", "A", "old"),
                              make_entry("9:0:0", "9:30:0", "x'5", "B", "old")};
    const RefreshResult d = refresh_entries(bad_duration, 0);
    EXPECT_EQ(d.errors, (std::vector<std::string>{"Invalid duration format: 30", "Invalid duration format: x'5"}));
    EXPECT_EQ(test::describe(bad_duration), "A 9:0:0-9:30:0 30 | B 9:0:0-9:30:0 x'5");
}

// Running wins over the gap title: a running gap is Active, any other gap is Gap, and a completed
// ordinary entry gets no tag.
TEST(RowTags, FollowThePrecedence) {
    struct Case { const char* title; const char* status; RowTag tag; const char* color; };
    for (const Case& c : {Case{kGapTitle, kStatusRunning, RowTag::Active, "lightgreen"},
                          Case{kGapTitle, kStatusWaiting, RowTag::Gap, "lightgray"},
                          Case{kGapTitle, kStatusPassed, RowTag::Gap, "lightgray"},
                          Case{"A", kStatusRunning, RowTag::Active, "lightgreen"},
                          Case{"A", kStatusWaiting, RowTag::Waiting, "lightyellow"},
                          Case{"A", kStatusPassed, RowTag::Overdue, "lightcoral"}}) {
        const RowTag tag = row_tag(make_entry("", "", "", c.title, c.status));
        EXPECT_EQ(tag, c.tag) << c.title << " " << c.status;
        EXPECT_STREQ(row_tag_color(tag), c.color);
    }
    EXPECT_EQ(row_tag(make_entry("", "", "", "A", kStatusCompleted)), RowTag::None);
}

// The model reads list, which the tests change directly, so list is declared first; diagnostics
// collects what refresh writes.
class ScheduleTableModelTest : public ::testing::Test {
protected:
    DeadlineList list{entry("A", "08:00:00", "09:00:00"), make_gap_entry("09:00:00", "10:00:00", "60'00\""),
                      entry("C", "10:00:00", "11:00:00")};
    ScheduleTableModel model{list};
    std::ostringstream diagnostics;
};

TEST_F(ScheduleTableModelTest, HeadingsAndAlignment) {
    const char* headings[] = {"序号", "开始时间", "结束时间", "持续时间", "主题", "状态"};
    ASSERT_EQ(model.columnCount(), 6);
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), QString::fromUtf8(headings[c]));
    // Cells exist only after a refresh, so alignment is read after one.
    model.refresh(at("09:30:00"), &diagnostics);
    for (int c = 0; c < 6; ++c) {
        // Only the title column is left aligned and vertically centred; every other column is
        // centred.
        const int expected = c == ScheduleTableModel::TitleColumn ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                                                  : int(Qt::AlignCenter);
        EXPECT_EQ(model.data(model.index(0, c), Qt::TextAlignmentRole).toInt(), expected) << c;
    }
}

TEST_F(ScheduleTableModelTest, RowsShowTheRefreshedEntries) {
    // The unpadded start shows as 08:00:00 after refresh, so rows carry the normalised text.
    list[0].start_time = "8:0:0";
    EXPECT_EQ(model.rowCount(), 0);  // nothing before the first refresh
    EXPECT_TRUE(model.refresh(at("09:30:00"), &diagnostics).ok());
    EXPECT_EQ(diagnostics.str(), "");
    ASSERT_EQ(model.rowCount(), 3);
    // Column 0 shows the 1-based position: row 2 shows 3.
    EXPECT_EQ(model.data(model.index(2, 0)).toInt(), 3);
    EXPECT_EQ(cell(model, 0, 1), "08:00:00");
    EXPECT_EQ(cell(model, 1, 3), "60'00\"");
    EXPECT_EQ(cell(model, 1, 4), QString::fromUtf8(kGapTitle));
    // At 09:30 A (08:00 to 09:00) has passed, the gap (09:00 to 10:00) runs and C waits.
    const char* tags[] = {"overdue", "active", "waiting"};
    const char* colors[] = {"lightcoral", "lightgreen", "lightyellow"};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(cell(model, r, 5, ScheduleTableModel::RowTagRole), tags[r]);
        EXPECT_EQ(cell(model, r, 0, ScheduleTableModel::ColorNameRole), colors[r]);
        // No QtGui in this test binary: the background comes as the colour's name.
        EXPECT_EQ(cell(model, r, 3, Qt::BackgroundRole), colors[r]);
    }
    // Rows are what the refresh saw; later writes show at the next refresh.
    list[2].title = "changed";
    EXPECT_EQ(cell(model, 2, 4), "C");
    model.refresh(at("09:30:00"), &diagnostics);
    EXPECT_EQ(cell(model, 2, 4), "changed");
}

// The gap row shows its unreadable start and old status as stored and later rows keep their
// numbers. Colours are still applied, and entry_id returns each entry's id in row order, with 0
// past the last row.
TEST_F(ScheduleTableModelTest, AnUnreadableEntryHasItsRowAsStored) {
    list[1].start_time = "9:00";
    list[1].status = "old";
    const RefreshResult r = model.refresh(at("09:30:00"), &diagnostics);
    EXPECT_FALSE(r.ok());
    // refresh writes each diagnostic to the stream followed by a newline.
    EXPECT_EQ(diagnostics.str(), "Error updating TreeView: Invalid time format: 9:00\n");
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(cell(model, 1, 1), "9:00");
    EXPECT_EQ(cell(model, 1, 5), "old");
    EXPECT_EQ(cell(model, 2, 0), "3");
    EXPECT_EQ(list.size(), 3u);
    EXPECT_TRUE(model.colors_applied());
    for (int row = 0; row < 3; ++row) EXPECT_EQ(model.entry_id(row), list[static_cast<std::size_t>(row)].id);
    EXPECT_EQ(model.entry_id(3), 0u);
}

TEST_F(ScheduleTableModelTest, EmptyListGivesAnEmptyTable) {
    list.clear();
    EXPECT_TRUE(model.refresh(at("09:30:00"), &diagnostics).ok());
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(diagnostics.str(), "");
}

// The tester checks the model's signals and answers as the list grows, gets an unreadable entry
// and empties; it is destroyed inside the block, so all its checks run before the count is read.
TEST_F(ScheduleTableModelTest, PassesTheModelTester) {
    WarningCounter warnings;
    {
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        model.refresh(at("09:30:00"), &diagnostics);
        list.push_back(entry("D", "11:00:00", "12:00:00"));
        model.refresh(at("11:30:00"), &diagnostics);
        list[1].end_time = "bad";
        model.refresh(at("11:30:00"), &diagnostics);
        list.clear();
        model.refresh(at("11:30:00"), &diagnostics);
    }
    EXPECT_EQ(WarningCounter::count(), 0) << WarningCounter::messages().join(QStringLiteral("\n")).toStdString();
}

}  // namespace
}  // namespace zelkora::schedule
