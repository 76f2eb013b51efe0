/*
 * Builds the schedule window: a stay-on-top table view over the schedule model, above a bar of ten
 * buttons in two groups, laid out for room to show kVisibleRows rows. The window holds no schedule
 * state; callers read the selection through selected_rows and get user actions through the two
 * callbacks. A close request is swallowed and handed to on_close_request, falling back to hiding,
 * so the one window object lives on and is shown again. Event filters on the table and its
 * viewport turn a left double click or a plain Enter into on_double_click.
 */
#include "ui/schedule_window.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "schedule/schedule_table_model.h"

namespace zelkora::ui {

namespace {

using Model = schedule::ScheduleTableModel;

// Pairs a model column with its width in pixels.
struct ColumnLayout {
    int column;
    int width;
};
// Only the title column stretches; the other five are fixed and take 380 px together, so at 720 px
// the title column gets what is left after the frame and any scroll bar.
constexpr ColumnLayout kColumns[] = {
    {Model::SequenceColumn, 50}, {Model::StartColumn, 80}, {Model::EndColumn, 80},
    {Model::DurationColumn, 80}, {Model::TitleColumn, 300}, {Model::StatusColumn, 90},
};

}  // namespace

ScheduleWindow::ScheduleWindow(schedule::ScheduleTableModel* model, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    setWindowTitle(QString::fromUtf8("排定计时计划"));
    resize(kWidth, kHeight);
    // Centres on the parent's screen, or the primary one without a parent, using only the screen's
    // size: on 1920x1080 the corner is (960-360, 540-210) = (600, 330). With no screen at all, the
    // window keeps the position the system gives it.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QSize s = screen->geometry().size();
        move(static_cast<int>(s.width() / 2.0 - kWidth / 2.0),
             static_cast<int>(s.height() / 2.0 - kHeight / 2.0));
    }

    tree = new QTableView(this);
    tree->setModel(model);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setShowGrid(false);
    tree->setWordWrap(false);
    tree->verticalHeader()->hide();
    QHeaderView* header = tree->horizontalHeader();
    header->setStretchLastSection(false);
    header->setHighlightSections(false);
    for (const ColumnLayout& c : kColumns) {
        header->resizeSection(c.column, c.width);
        header->setSectionResizeMode(c.column, c.column == Model::TitleColumn ? QHeaderView::Stretch
                                                                              : QHeaderView::Fixed);
    }
    // Room for ten rows; the table takes whatever the window has beyond that.
    const int row_height = QFontMetrics(tree->font()).height() + 8;
    tree->verticalHeader()->setDefaultSectionSize(row_height);
    tree->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Minimum height is the header, ten rows and the frame on both sides: a 17 px font gives 25 px
    // rows, so 250 px plus header and frame.
    tree->setMinimumHeight(header->sizeHint().height() + kVisibleRows * row_height +
                           2 * tree->frameWidth());
    // Mouse double clicks arrive at the viewport, while key presses go to the table itself, so
    // both are filtered.
    tree->viewport()->installEventFilter(this);
    tree->installEventFilter(this);

    // Ten buttons share 720 px: each may shrink down to its text.
    const auto button = [this](const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setAutoDefault(true);  // Enter presses it too, as Space does
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // The size hint is preferred, but the layout may shrink each button to its text plus 8 px
        // when the ten together are too wide.
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 8);
        return b;
    };
    add_button = button("添加(n)");
    delete_button = button("删除(del)");
    clear_button = button("清空(x)");
    import_button = button("导入(i)");
    export_button = button("导出(e)");
    close_button = button("关闭(esc)");
    schedule_button = button("按计划开始(g)");
    postpone_button = button("顺延计时(p)");
    advance_button = button("提前开始(a)");
    start_button = button("立即开始(s)");

    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(10);  // 5 px on every side of each button
    for (QPushButton* b : {add_button, delete_button, clear_button, import_button, export_button,
                           close_button})
        controls->addWidget(b);
    // The stretch pushes the four start buttons against the right edge, apart from the left group.
    controls->addStretch(1);
    for (QPushButton* b : {schedule_button, postpone_button, advance_button, start_button})
        controls->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Stretch factor 1 gives all spare height to the table; the button row keeps its fixed height.
    layout->addWidget(tree, 1);
    auto* control_frame = new QVBoxLayout;
    control_frame->setContentsMargins(5, 5, 5, 5);
    control_frame->addLayout(controls);
    layout->addLayout(control_frame);
}

// selectedRows yields one index per fully selected row in selection order, so sorting makes it
// ascending; without a selection model the list is empty.
QList<int> ScheduleWindow::selected_rows() const {
    QList<int> rows;
    if (const QItemSelectionModel* sel = tree->selectionModel()) {
        for (const QModelIndex& index : sel->selectedRows()) rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ScheduleWindow::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window from closing.
    event->ignore();
    if (on_close_request) on_close_request();
    else hide();
}

bool ScheduleWindow::eventFilter(QObject* watched, QEvent* event) {
    // The double click is not consumed: it falls through to the base filter, so the view still
    // handles it.
    if (watched == tree->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && on_double_click) {
        // The first press has selected the row; the view goes on as usual.
        on_double_click();
    }
    if (watched == tree && event->type() == QEvent::KeyPress && on_double_click) {
        // Enter on the table edits the selected row, as a double click does.
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad Enter carries KeypadModifier, which is masked out; Shift, Ctrl or Alt with
        // Enter pass through to the view untouched.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            on_double_click();
            // Consumed, so the view does not act on the same Enter.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zelkora::ui
