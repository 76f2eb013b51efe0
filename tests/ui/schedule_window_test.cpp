/*
 * Drives the schedule window through the app harness and checks what the user sees in its table.
 * show_deadline_window builds the window once, taking loaded_deadline_list into deadline_list at
 * that build; later calls reuse the same window. Each refresh recomputes statuses from the harness
 * clock, writes normalised times back into the entries and tags rows for colouring. Deleting,
 * clearing and double-click editing act on deadline_list and the table's selection, while
 * DialogLog answers the dialogs so their messages can be counted.
 */
#include <QColor>
#include <QHeaderView>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "schedule/schedule_table_model.h"
#include "ui/schedule_window.h"
#include "tests/ui/schedule_test_support.h"

namespace zelkora {
namespace {

using schedule::ScheduleTableModel;
using testing::AppHarness;
using testing::DialogLog;
using testing::entry;

// Reads any role of a cell as text through the view's model, so rows are checked as shown rather
// than from deadline_list.
QString cell(const TransparentTimerApp& app, int row, int column, int role = Qt::DisplayRole) {
    return app.tree->model()->index(row, column).data(role).toString();
}

TEST(ScheduleWindow, BuiltOnceWithItsTitleSizeColumnsAndButtons) {
    AppHarness h;
    auto& app = h.start();
    app.show_deadline_window();
    ui::ScheduleWindow* w = app.deadline_window;
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("排定计时计划"));
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w->size(), QSize(720, 420));
    const QSize screen = h.window->screen()->geometry().size();
    // The 720 x 420 window is centred on the main window's screen, at half the screen minus half
    // the window, truncated by int: 1920 x 1080 gives (600, 330).
    EXPECT_EQ(w->pos(), QPoint(int(screen.width() / 2.0 - 360), int(screen.height() / 2.0 - 210)));
    // The window is parented to the main window, and opening it does not start the timer.
    EXPECT_EQ(w->parentWidget(), h.window.get());
    EXPECT_FALSE(app.timer_running);

    const char* headings[] = {"序号", "开始时间", "结束时间", "持续时间", "主题", "状态"};
    // -1 marks the title column, whose stretched width is only checked to be at least 300 below.
    const int widths[] = {50, 80, 80, 80, -1, 90};
    QHeaderView* header = app.tree->horizontalHeader();
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(app.tree->model()->headerData(c, Qt::Horizontal).toString(), QString::fromUtf8(headings[c]));
        if (widths[c] > 0) {
            EXPECT_EQ(header->sectionSize(c), widths[c]) << c;
        }
        EXPECT_EQ(header->sectionResizeMode(c),
                  c == ScheduleTableModel::TitleColumn ? QHeaderView::Stretch : QHeaderView::Fixed);
    }
    EXPECT_GE(header->sectionSize(ScheduleTableModel::TitleColumn), 300);

    // Left group, then the run buttons reading left to right.
    const std::vector<std::pair<QPushButton*, const char*>> buttons = {
        {w->add_button, "添加(n)"},         {w->delete_button, "删除(del)"},
        {w->clear_button, "清空(x)"},       {w->import_button, "导入(i)"},
        {w->export_button, "导出(e)"},      {w->close_button, "关闭(esc)"},
        {app.schedule_button, "按计划开始(g)"}, {app.postpone_button, "顺延计时(p)"},
        {app.advance_button, "提前开始(a)"},  {app.start_button, "立即开始(s)"},
    };
    // Starting at -1 lets a first button at x = 0 pass. Each later button must lie strictly right
    // of the one before, which fixes the order across both groups.
    int last_x = -1;
    for (const auto& [button, label] : buttons) {
        EXPECT_EQ(button->text(), QString::fromUtf8(label));
        EXPECT_TRUE(button->isEnabled());
        EXPECT_GT(button->x(), last_x) << label;
        last_x = button->x();
    }
    // The last run button ends 5 px short of the window's right edge.
    EXPECT_EQ(app.start_button->x() + app.start_button->width() + 5, w->width());

    // Shown again, never rebuilt.
    w->close();
    EXPECT_FALSE(w->isVisible());
    app.show_deadline_window();
    EXPECT_EQ(app.deadline_window, w);
    EXPECT_TRUE(w->isVisible());
}

TEST(ScheduleWindow, RefreshNormalisesTextsAndTagsRowsByStatusAndTitle) {
    AppHarness h;  // the clock stands at 10:00:00
    auto& app = h.start();
    // With the clock at 10:00:00, statuses come from the times, not the stored value.
    // kStatusCompleted on 08:00-09:00 becomes overdue, the unknown "anything" on 9:30-10:30
    // becomes active, and kStatusPassed at 11:00 becomes waiting.
    app.loaded_deadline_list = {
        entry("08:00:00", "09:00:00", "60'00\"", "早会", schedule::kStatusCompleted),
        entry("9:30:0", "10:30:00", "60'00\"", "写作", "anything"),
        entry("10:30:00", "11:00:00", "30'00\"", schedule::kGapTitle),
        entry("11:00:00", "12:00:00", "60'00\"", "评审", schedule::kStatusPassed),
        entry("09:50:00", "10:10:00", "20'00\"", schedule::kGapTitle),
        entry("07:00:00", "07:30:00", "30'00\"", schedule::kGapTitle),
        entry("23:00:00", "01:00:00", "120'00\"", "夜班"),
    };
    app.show_deadline_window();
    ASSERT_EQ(app.tree->model()->rowCount(), 7);
    ASSERT_EQ(app.deadline_list.size(), 7u);

    struct Row {
        const char* start;
        const char* status;
        const char* tag;
        const char* colour;
    };
    // A gap title sets the gap tag and grey background whatever the status, so row 5 is active by
    // status yet grey. The 23:00-01:00 row runs past midnight and still counts as waiting.
    const Row rows[] = {
        {"08:00:00", "时间已过", "overdue", "lightcoral"}, {"09:30:00", "正在计时", "active", "lightgreen"},
        {"10:30:00", "等待计时", "gap", "lightgray"},      {"11:00:00", "等待计时", "waiting", "lightyellow"},
        {"09:50:00", "正在计时", "active", "lightgreen"},  {"07:00:00", "时间已过", "gap", "lightgray"},
        {"23:00:00", "等待计时", "waiting", "lightyellow"},  // tonight, across midnight
    };
    for (int r = 0; r < 7; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(cell(app, r, 0), QString::number(r + 1));
        EXPECT_EQ(cell(app, r, 1), rows[r].start);
        EXPECT_EQ(cell(app, r, 5), QString::fromUtf8(rows[r].status));
        // The tag is read through a custom role on the start column; the background comes from the
        // title column.
        EXPECT_EQ(cell(app, r, ScheduleTableModel::StartColumn, ScheduleTableModel::RowTagRole), rows[r].tag);
        EXPECT_EQ(app.tree->model()->index(r, 4).data(Qt::BackgroundRole).value<QColor>(),
                  QColor(rows[r].colour));
        // The entry itself took the normalised text and the new status.
        EXPECT_EQ(app.deadline_list[static_cast<std::size_t>(r)].status, rows[r].status);
    }
    // Padding to two digits ("9:30:0" to "09:30:00") is stored into the entry itself, not only the
    // cell.
    EXPECT_EQ(app.deadline_list[1].start_time, "09:30:00");
    EXPECT_EQ(app.tree->model()->index(0, 4).data(Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignLeft | Qt::AlignVCenter));
    EXPECT_EQ(app.tree->model()->index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
}

TEST(ScheduleWindow, UnreadableEntryShownAsStoredAndSaidOnStandardOutput) {
    AppHarness h;
    auto& app = h.start();
    app.loaded_deadline_list = {
        entry("08:00:00", "09:00:00", "60'00\"", "a"),
        entry("09:00:00", "10:00:00", "60'00\"", "b"),
        entry("9:00", "11:00:00", "60'00\"", "c"),
        entry("11:00:00", "12:00:00", "60'00\"", "d"),
    };
    ::testing::internal::CaptureStdout();
    app.show_deadline_window();
    const std::string out = ::testing::internal::GetCapturedStdout();
    // "9:00" lacks a seconds field, so the refresh prints exactly this line, keeps the text as
    // stored and still fills the rows after it.
    EXPECT_EQ(out, "Error updating TreeView: Invalid time format: 9:00\n");
    // The day after it is not hidden.
    ASSERT_EQ(app.tree->model()->rowCount(), 4);
    EXPECT_EQ(app.tree->model()->index(2, 1).data().toString(), "9:00");
    EXPECT_EQ(app.tree->model()->index(3, 4).data().toString(), "d");
    EXPECT_EQ(app.deadline_list.size(), 4u);
    // It can be selected and deleted like any other.
    app.tree->selectRow(2);
    app.remove_deadline();
    // Removing index 2 leaves a, b and d, with d moved up to index 2.
    EXPECT_EQ(app.deadline_list.size(), 3u);
    EXPECT_EQ(app.deadline_list[2].title, "d");
}

TEST(ScheduleWindow, TheButtonBarsCalendarShowsIt) {
    AppHarness h;
    auto& app = h.start();
    h.window->deadline_button->click();
    ASSERT_NE(app.deadline_window, nullptr);
    EXPECT_TRUE(app.deadline_window->isVisible());
}

TEST(ScheduleWindow, HiddenBuildForCallersThatOnlyNeedTheTable) {
    AppHarness h;
    auto& app = h.start();
    app.loaded_deadline_list = {entry("08:00:00", "09:00:00", "60'00\"", "a")};
    EXPECT_TRUE(app.deadline_list.empty());
    // false builds without showing; on later calls it neither shows nor hides, as the last lines
    // check.
    app.show_deadline_window(false);
    ASSERT_NE(app.deadline_window, nullptr);
    EXPECT_FALSE(app.deadline_window->isVisible());
    EXPECT_EQ(app.deadline_list.size(), 1u);  // taken up at the build
    EXPECT_EQ(app.tree->model()->rowCount(), 1);

    app.show_deadline_window(true);
    EXPECT_TRUE(app.deadline_window->isVisible());
    app.show_deadline_window(false);  // leaves a shown window shown
    EXPECT_TRUE(app.deadline_window->isVisible());
    app.hide_deadline_window();
    app.show_deadline_window(false);  // and a hidden one hidden
    EXPECT_FALSE(app.deadline_window->isVisible());
}

// With no row selected, or with two, the list stays as it is; only a single selected row is
// removed.
TEST(ScheduleWindow, DeleteNeedsExactlyOneSelectedRowAndLeavesAHole) {
    AppHarness h;
    auto& app = h.start();
    app.loaded_deadline_list = {
        entry("08:00:00", "09:00:00", "60'00\"", "a"),
        entry("09:00:00", "10:00:00", "60'00\"", "b"),
        entry("10:00:00", "11:00:00", "60'00\"", "c"),
    };
    app.show_deadline_window();
    app.remove_deadline();  // nothing selected
    EXPECT_EQ(app.deadline_list.size(), 3u);

    app.tree->selectionModel()->select(app.tree->model()->index(0, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    app.tree->selectionModel()->select(app.tree->model()->index(1, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    app.remove_deadline();  // two selected
    EXPECT_EQ(app.deadline_list.size(), 3u);

    app.tree->clearSelection();
    app.tree->selectRow(1);
    app.remove_deadline();
    ASSERT_EQ(app.deadline_list.size(), 2u);
    EXPECT_EQ(app.deadline_list[0].end_time, "09:00:00");
    EXPECT_EQ(app.deadline_list[1].start_time, "10:00:00");  // no gap entry fills the hole
    EXPECT_EQ(app.tree->model()->rowCount(), 2);
    // The selection is cleared by the deletion, so an immediate second remove does nothing.
    EXPECT_TRUE(app.tree->selectionModel()->selectedRows().isEmpty());
}

TEST(ScheduleWindow, ClearAlwaysReportsAndDoubleClickEditsTheSelectedRow) {
    AppHarness h;
    DialogLog log;
    auto& app = testing::start_with_dialogs(h, log);
    app.loaded_deadline_list = {
        entry("08:00:00", "09:00:00", "60'00\"", "a"),
        entry("09:05:00", "10:00:00", "55'00\"", "b"),
    };
    app.show_deadline_window();
    // Waits until the window is exposed, so visualRect and the mouse events land on a laid-out
    // viewport.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.deadline_window));

    const QRect second = app.tree->visualRect(app.tree->model()->index(1, 4));
    // A real double click: the first press selects, the second one is the double click.
    QTest::mouseClick(app.tree->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(app.tree->viewport(), Qt::LeftButton, {}, second.center());
    auto editors = testing::open_editors(h);
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_EQ(editors[0]->windowTitle(), QString::fromUtf8("编辑计划时间"));
    EXPECT_EQ(editors[0]->save_button()->text(), QString::fromUtf8("保存"));
    // The editor splits entry b: 09:05:00 gives start minute "05" and 55'00" gives duration
    // minutes "55".
    EXPECT_EQ(editors[0]->field(schedule::EditorField::StartMinute)->text(), "05");
    EXPECT_EQ(editors[0]->field(schedule::EditorField::DurationMinutes)->text(), "55");
    EXPECT_EQ(editors[0]->title_entry()->text(), "b");
    editors[0]->close();

    // An already empty list is cleared with the same information box again, so two calls leave two
    // entries in log.infos.
    app.clear_deadline_list();
    EXPECT_TRUE(app.deadline_list.empty());
    EXPECT_EQ(app.tree->model()->rowCount(), 0);
    app.clear_deadline_list();
    ASSERT_EQ(log.infos.size(), 2u);
    EXPECT_EQ(log.infos[1].title, QString::fromUtf8("清空成功"));
    EXPECT_EQ(log.infos[1].text, QString::fromUtf8("列表中的所有内容已被清空。"));

    app.tree->clearSelection();
    app.on_treeview_double_click();  // nothing selected: nothing opens
    // Deferred deletes are run so the editor closed above, which deletes itself on close, is gone
    // before counting.
    testing::flush_deletes();
    EXPECT_TRUE(testing::open_editors(h).empty());
}

}  // namespace
}  // namespace zelkora
