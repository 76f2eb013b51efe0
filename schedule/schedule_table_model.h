#pragma once

#include <QAbstractTableModel>

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "schedule/entry.h"
#include "schedule/plan_time.h"
#include "schedule/time_text.h"

namespace zelkora::schedule {

// Where the clock reading `now` stands in a laid-out plan (clock_in_plan, or a
// schedule run's own reading while it counts).
using PlanReading = std::function<double(const std::vector<PlanSpan>& plan, SecondsOfDay now)>;

// The data side of the table refresh (update_treeview): in list order, each
// entry's start_time/end_time are normalised, then its duration, all written
// back into the entry, then its status is set by the status rule at `now`,
// the entries and the clock read as a plan (plan_time.h): past midnight the
// entries of a night are not over yet, and one that crosses it is Running.
// `reading` places `now` in the plan (clock_in_plan when empty).
// An entry that cannot be normalised is left exactly as stored (texts and
// status) and the refresh goes on with the next one: one bad entry does not
// hide the rest of the day.
struct RefreshResult {
    std::size_t processed = 0;        // entries looked at (= rows the table shows)
    std::vector<std::string> errors;  // one description per unreadable entry
    std::string error;                // the first of them, empty on success

    bool ok() const { return errors.empty(); }
    // "Error updating TreeView: <error>", the diagnostic line of the first.
    std::string diagnostic() const;
};
RefreshResult refresh_entries(DeadlineList& list, SecondsOfDay now, const PlanReading& reading = {});

enum class RowTag { Active, Gap, Waiting, Overdue, None };

// By precedence: Running -> active; gap title -> gap; Waiting -> waiting;
// Passed -> overdue; anything else none.
RowTag row_tag(const DeadlineEntry& entry);
// "lightgreen", "lightgray", "lightyellow", "lightcoral"; nullptr for None.
const char* row_tag_color(RowTag tag);
// "active", "gap", "waiting", "overdue"; "" for None.
const char* row_tag_name(RowTag tag);

// The schedule table over the working list. Rows are a snapshot taken by
// refresh(): the sequence number, the five texts, the tag and the identity of
// every entry. Changes to the list show at the next refresh.
//
// Roles: DisplayRole (texts), TextAlignmentRole (centred; the title left),
// BackgroundRole (the tag's colour, only once a refresh has succeeded; a QColor
// when QtGui is loaded, else the colour name), RowTagRole (the tag's name),
// ColorNameRole (the colour name, whether applied or not).
class ScheduleTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { SequenceColumn, StartColumn, EndColumn, DurationColumn, TitleColumn, StatusColumn,
                  ColumnCount };
    enum Role { RowTagRole = Qt::UserRole + 1, ColorNameRole };

    // `list` is the working schedule; it must outlive the model.
    explicit ScheduleTableModel(DeadlineList& list, QObject* parent = nullptr);

    // update_treeview: refresh_entries() on the list, then rebuilds every row.
    // Prints "Error updating TreeView: <error>" on `diagnostics` (standard
    // output when null) for every unreadable entry; that entry's row shows
    // its texts as stored.
    RefreshResult refresh(SecondsOfDay now, std::ostream* diagnostics = nullptr);
    // How every later refresh places the clock in the plan (a schedule run's reading).
    void set_plan_reading(PlanReading reading) { reading_ = std::move(reading); }

    // Entry index of a row (sequence number - 1).
    static std::size_t entry_index(int row) { return static_cast<std::size_t>(row); }
    RowTag tag(int row) const;
    // The identity of the entry a row shows (0 for no row). Rows map back to
    // entries by it, so a list changed since the refresh maps to the right one.
    EntryId entry_id(int row) const;
    // The tag colours are applied by the first refresh and stay.
    bool colors_applied() const { return colors_applied_; }

    DeadlineList& list() { return list_; }
    const DeadlineList& list() const { return list_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    struct Row {
        std::string start_time, end_time, duration, title, status;
        RowTag tag;
        EntryId id;
    };
    DeadlineList& list_;
    std::vector<Row> rows_;
    PlanReading reading_;
    bool colors_applied_ = false;
};

}  // namespace zelkora::schedule
