/*
 * Turns the working schedule into a Qt table. refresh_entries normalises each entry's start, end
 * and duration texts in place, lays the list out as a plan and sets each normalised entry's status
 * from where the clock stands in that plan. ScheduleTableModel::refresh runs this inside a model
 * reset and copies every entry into a row snapshot, which data() and headerData() then serve by
 * role. row_tag picks one tag per entry, and row_tag_color and row_tag_name turn it into the
 * background colour and the tag name. Errors from unreadable entries are gathered and printed once
 * the reset has ended.
 */
#include "schedule/schedule_table_model.h"

#include <QCoreApplication>
#include <QMetaType>

#include "schedule/console.h"
#include "schedule/plan_time.h"

namespace zelkora::schedule {

std::string RefreshResult::diagnostic() const { return "Error updating TreeView: " + error; }

RefreshResult refresh_entries(DeadlineList& list, SecondsOfDay now, const PlanReading& reading) {
    RefreshResult result;
    // Marks the entries whose texts were rewritten; only those get a new status in the second
    // pass, so an unreadable entry keeps its stored status as well as its texts.
    std::vector<bool> normalised(list.size(), false);
    for (std::size_t i = 0; i < list.size(); ++i) {
        DeadlineEntry& e = list[i];
        ++result.processed;
        std::string start, end, duration;
        // All three texts are normalised into locals before any is written back, so a bad duration
        // also leaves a good start and end untouched.
        try {
            start = ensure_seconds_in_time_format(e.start_time);
            end = ensure_seconds_in_time_format(e.end_time);
            duration = ensure_duration_format(e.duration);
        } catch (const ScheduleError& err) {
            // Shown, selectable, editable and deletable as stored.
            result.errors.emplace_back(err.what());
            continue;
        }
        e.start_time = std::move(start);
        e.end_time = std::move(end);
        e.duration = std::move(duration);
        normalised[i] = true;
    }
    // Statuses by the plan: past midnight the entries of a night stay ahead
    // of the clock, and one that crosses it runs until its end.
    const std::vector<PlanSpan> plan = lay_out(list);
    // A reading set through set_plan_reading wins; an empty std::function falls back to
    // clock_in_plan.
    const double at = reading ? reading(plan, now) : clock_in_plan(now, plan);
    // plan is indexed by entry position, so plan[i] belongs to list[i].
    for (std::size_t i = 0; i < list.size(); ++i)
        if (normalised[i]) list[i].status = status_at(*plan[i].start, *plan[i].end, at);
    // error mirrors the first entry of errors, so it stays empty exactly when ok() is true.
    if (!result.errors.empty()) result.error = result.errors.front();
    return result;
}

// The order of the tests is the precedence: a Running gap is Active, and a Waiting gap is Gap, not
// Waiting.
RowTag row_tag(const DeadlineEntry& entry) {
    if (entry.status == kStatusRunning) return RowTag::Active;
    if (entry.title == kGapTitle) return RowTag::Gap;
    if (entry.status == kStatusWaiting) return RowTag::Waiting;
    if (entry.status == kStatusPassed) return RowTag::Overdue;
    return RowTag::None;
}

const char* row_tag_color(RowTag tag) {
    switch (tag) {
    case RowTag::Active: return "lightgreen";
    case RowTag::Gap: return "lightgray";
    case RowTag::Waiting: return "lightyellow";
    case RowTag::Overdue: return "lightcoral";
    case RowTag::None: break;
    }
    return nullptr;
}

const char* row_tag_name(RowTag tag) {
    switch (tag) {
    case RowTag::Active: return "active";
    case RowTag::Gap: return "gap";
    case RowTag::Waiting: return "waiting";
    case RowTag::Overdue: return "overdue";
    case RowTag::None: break;
    }
    return "";
}

namespace {

// QColor lives in QtGui, which this library does not link. In a GUI process
// the meta-type system turns the name into a QColor, which views take for a
// background brush; without a QGuiApplication the name itself is returned.
QVariant background_of(RowTag tag) {
    const char* name = row_tag_color(tag);
    // None has no colour, so an empty QVariant leaves the view's own background.
    if (!name) return {};
    QVariant v(QString::fromLatin1(name));
    const QCoreApplication* app = QCoreApplication::instance();
    // The QColor conversion is only tried inside a GUI application; elsewhere the colour name goes
    // out as text.
    if (!app || !app->inherits("QGuiApplication")) return v;
    const QMetaType color_type(QMetaType::QColor);
    if (color_type.isValid() && QMetaType::canConvert(v.metaType(), color_type)) {
        QVariant c = v;
        if (c.convert(color_type)) return c;
    }
    return v;
}

// One heading per Column value, in enum order, so a section number indexes the array directly.
const char* const kHeadings[ScheduleTableModel::ColumnCount] = {
    "序号", "开始时间", "结束时间", "持续时间", "主题", "状态"};

}  // namespace

ScheduleTableModel::ScheduleTableModel(DeadlineList& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list) {}

RefreshResult ScheduleTableModel::refresh(SecondsOfDay now, std::ostream* diagnostics) {
    // The reset brackets both the list rewrite and the rebuild of rows_, so views never read rows
    // that are out of step with the list.
    beginResetModel();
    RefreshResult result = refresh_entries(list_, now, reading_);
    rows_.clear();
    // processed is incremented for every entry, including the unreadable ones, so it equals the
    // list size and every entry gets a row.
    rows_.reserve(result.processed);
    for (std::size_t i = 0; i < result.processed; ++i) {
        const DeadlineEntry& e = list_[i];
        rows_.push_back(Row{e.start_time, e.end_time, e.duration, e.title, e.status, row_tag(e), e.id});
    }
    // Set by any refresh, whether or not entries failed, and never cleared, so BackgroundRole
    // serves colours from the first refresh on.
    colors_applied_ = true;
    endResetModel();
    if (!result.ok()) {
        // Each error goes on its own line with the prefix, to console_out() when no stream is
        // given.
        std::ostream& out = diagnostics ? *diagnostics : console_out();
        for (const std::string& error : result.errors) out << "Error updating TreeView: " << error << '\n';
        out.flush();
    }
    return result;
}

EntryId ScheduleTableModel::entry_id(int row) const {
    // Out-of-range rows give 0, the id that stands for no row.
    if (row < 0 || row >= static_cast<int>(rows_.size())) return 0;
    return rows_[static_cast<std::size_t>(row)].id;
}

RowTag ScheduleTableModel::tag(int row) const {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return RowTag::None;
    return rows_[static_cast<std::size_t>(row)].tag;
}

int ScheduleTableModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ScheduleTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ScheduleTableModel::data(const QModelIndex& index, int role) const {
    // checkIndex also checks that the row and column are below rowCount and columnCount, which
    // makes the rows_ access below stay in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        // The sequence number is computed, not stored: row 0 shows 1.
        case SequenceColumn: return index.row() + 1;
        case StartColumn: return QString::fromStdString(row.start_time);
        case EndColumn: return QString::fromStdString(row.end_time);
        case DurationColumn: return QString::fromStdString(row.duration);
        case TitleColumn: return QString::fromStdString(row.title);
        case StatusColumn: return QString::fromStdString(row.status);
        default: return {};
        }
    case Qt::TextAlignmentRole:
        return index.column() == TitleColumn ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                             : int(Qt::AlignCenter);
    case Qt::BackgroundRole:
        return colors_applied_ ? background_of(row.tag) : QVariant();
    case RowTagRole:
        return QString::fromLatin1(row_tag_name(row.tag));
    case ColorNameRole: {
        const char* name = row_tag_color(row.tag);
        return name ? QVariant(QString::fromLatin1(name)) : QVariant();
    }
    default:
        return {};
    }
}

QVariant ScheduleTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers are left to the view's default numbering.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) return {};
    if (role == Qt::DisplayRole) return QString::fromUtf8(kHeadings[section]);
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
}

}  // namespace zelkora::schedule
