#pragma once

#include <QPushButton>
#include <QTableView>
#include <QWidget>

#include <functional>

namespace zelkora::schedule {
class ScheduleTableModel;
}

namespace zelkora::ui {

// The schedule window: the table of the day schedule and its ten buttons.
// Built once; a close request only hides it. The application object connects
// the buttons and the double click.
class ScheduleWindow : public QWidget {
    Q_OBJECT
public:
    ScheduleWindow(schedule::ScheduleTableModel* model, QWidget* parent);

    static constexpr int kWidth = 720;
    static constexpr int kHeight = 420;
    static constexpr int kVisibleRows = 10;

    QTableView* tree = nullptr;
    // Left group.
    QPushButton* add_button = nullptr;
    QPushButton* delete_button = nullptr;
    QPushButton* clear_button = nullptr;
    QPushButton* import_button = nullptr;
    QPushButton* export_button = nullptr;
    QPushButton* close_button = nullptr;
    // Right group, left to right: scheduled, postpone, advance, start.
    QPushButton* schedule_button = nullptr;
    QPushButton* postpone_button = nullptr;
    QPushButton* advance_button = nullptr;
    QPushButton* start_button = nullptr;

    // The window manager's close request (the window is hidden, not closed).
    std::function<void()> on_close_request;
    // A double click of the left button in the table, or Enter there.
    std::function<void()> on_double_click;

    // Rows of the current selection, top to bottom.
    QList<int> selected_rows() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace zelkora::ui
