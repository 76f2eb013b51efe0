#pragma once

#include <QAbstractTableModel>

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "schedule/entry.h"
#include "schedule/time_text.h"

namespace zelkora::schedule {

// The data side of the table refresh (update_treeview): in list order, each
// entry's start_time/end_time are normalised, then its duration, all written
// back into the entry, then its status is set by the status rule at `now`.
// Stops at the first failure: entries before it are done, the failing entry
// keeps what was normalised before the failure, later entries are untouched.
struct RefreshResult {
    std::size_t processed = 0;  // entries done (= rows the table shows)
    std::string error;          // the failure's description, empty on success

    bool ok() const { return error.empty(); }
    // "Error updating TreeView: <error>", the diagnostic line.
    std::string diagnostic() const;
};
RefreshResult refresh_entries(DeadlineList& list, SecondsOfDay now);

enum class RowTag { Active, Gap, Waiting, Overdue, None };

// By precedence: Running -> active; gap title -> gap; Waiting -> waiting;
// Passed -> overdue; anything else none.
RowTag row_tag(const DeadlineEntry& entry);
// "lightgreen", "lightgray", "lightyellow", "lightcoral"; nullptr for None.
const char* row_tag_color(RowTag tag);
// "active", "gap", "waiting", "overdue"; "" for None.
const char* row_tag_name(RowTag tag);

// The schedule table over the working list. Rows are a snapshot taken by
// refresh(): the sequence number, the five texts and the tag of every entry
// the last refresh processed. Changes to the list show at the next refresh.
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
    // On failure prints the diagnostic line on `diagnostics` (standard output
    // when null) and keeps the rows of the entries processed before it.
    RefreshResult refresh(SecondsOfDay now, std::ostream* diagnostics = nullptr);

    // Entry index of a row (sequence number - 1).
    static std::size_t entry_index(int row) { return static_cast<std::size_t>(row); }
    RowTag tag(int row) const;
    // The tag colours are applied by the first successful refresh and stay.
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
    };
    DeadlineList& list_;
    std::vector<Row> rows_;
    bool colors_applied_ = false;
};

}  // namespace zelkora::schedule
