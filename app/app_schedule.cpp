// The day schedule: the schedule file, the schedule window and its table,
// the entry editor and CSV exchange.

#include <QDir>

#include <cstdio>

#include "app/transparent_timer_app.h"
#include "schedule/csv.h"
#include "schedule/reflow.h"
#include "schedule/schedule_file.h"
#include "schedule/schedule_table_model.h"
#include "schedule/time_text.h"
#include "ui/entry_editor.h"
#include "ui/key_dispatcher.h"
#include "ui/schedule_window.h"

namespace zelkora {

namespace {

const QStringList kCsvFilters{QString::fromUtf8("CSV 文件 (*.csv)"), QStringLiteral("All Files (*.*)")};
const QString kCsvSuffix = QStringLiteral("csv");

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// ---- schedule file

void TransparentTimerApp::load_schedule_timers() { loaded_deadline_list = files_->load_schedule(); }

bool TransparentTimerApp::save_schedule_timers(QString* error) {
    const FileSaver::Outcome outcome = files_->save_schedule(error);
    if (outcome == FileSaver::Outcome::WriteFailed)
        dialogs.error(box_parent(), text("保存错误"), text("无法保存计划时间文件。"));
    return FileSaver::succeeded(outcome);
}

// ---- schedule window

QWidget* TransparentTimerApp::box_parent(QWidget* origin) const {
    QWidget* window = origin ? origin->window() : nullptr;
    // A pop-up (the context menu) closes as the box opens.
    while (window && window->windowType() == Qt::Popup)
        window = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const auto shown = [](const QWidget* w) { return w && w->isVisible() && !w->isMinimized(); };
    if (shown(window)) return window;
    return shown(root) ? root : nullptr;
}

void TransparentTimerApp::show_deadline_window(bool show_window) {
    if (deadline_window) {
        if (show_window) {
            deadline_window->show();
            deadline_window->raise();
            deadline_window->activateWindow();
        }
        return;
    }

    deadline_model = new schedule::ScheduleTableModel(deadline_list, this);
    // While a run counts, the table reads the plan by the run's clock: the
    // entry it shows running is the one counted.
    deadline_model->set_plan_reading([this](const std::vector<schedule::PlanSpan>& plan,
                                            schedule::SecondsOfDay at) { return run.reading(plan, at); });
    deadline_window = new ui::ScheduleWindow(deadline_model, root);
    deadline_window->on_close_request = [this] { hide_deadline_window(); };
    ui::KeyDispatcher::set_window_scope(deadline_window, ui::KeyScope::ScheduleWindow);
    timer_running = false;
    tree = deadline_window->tree;

    // The only moment the working schedule takes up the loaded one.
    if (!loaded_deadline_list.empty()) {
        deadline_list = loaded_deadline_list;
        update_treeview();
    }

    deadline_window->on_double_click = [this] { on_treeview_double_click(); };

    start_button = deadline_window->start_button;
    advance_button = deadline_window->advance_button;
    postpone_button = deadline_window->postpone_button;
    schedule_button = deadline_window->schedule_button;
    ui::ScheduleWindow* w = deadline_window;
    connect(w->add_button, &QPushButton::clicked, this, [this] { add_or_edit_deadline(); });
    connect(w->delete_button, &QPushButton::clicked, this, [this] { remove_deadline(); });
    connect(w->clear_button, &QPushButton::clicked, this, [this] { clear_deadline_list(); });
    connect(w->import_button, &QPushButton::clicked, this, [this] { import_from_csv(); });
    connect(w->export_button, &QPushButton::clicked, this, [this] { export_to_csv(); });
    connect(w->close_button, &QPushButton::clicked, this, [this] { hide_deadline_window(); });
    connect(start_button, &QPushButton::clicked, this, [this] { start_deadline_timer(QStringLiteral("start")); });
    connect(advance_button, &QPushButton::clicked, this, [this] { start_deadline_timer(QStringLiteral("advance")); });
    connect(postpone_button, &QPushButton::clicked, this, [this] { start_deadline_timer(QStringLiteral("postpone")); });
    connect(schedule_button, &QPushButton::clicked, this, [this] { start_deadline_timer(QStringLiteral("scheduled")); });
    // Its eight keys are rows of the key table (bind_events).

    if (show_window) {
        deadline_window->show();
        deadline_window->raise();
        deadline_window->activateWindow();
    }
}

void TransparentTimerApp::hide_deadline_window() {
    if (!deadline_window) return;
    const bool had_focus = deadline_window->isActiveWindow();
    deadline_window->hide();
    // The keyboard goes back to the timer window, where a screen reader says
    // so (the window manager may leave it nowhere).
    if (had_focus && root->isVisible() && !root->isMinimized()) {
        root->raise();
        root->activateWindow();
    }
}

void TransparentTimerApp::on_treeview_double_click() {
    if (!deadline_window) return;
    const QList<int> rows = deadline_window->selected_rows();
    if (rows.isEmpty()) return;
    // Rows map back to entries by identity: the row's entry, wherever it stands now.
    if (const auto index = schedule::index_of(deadline_list, deadline_model->entry_id(rows.first())))
        add_or_edit_deadline(static_cast<int>(*index));
}

void TransparentTimerApp::remove_deadline() {
    if (!deadline_window) return;
    const QList<int> rows = deadline_window->selected_rows();
    if (rows.size() != 1) return;
    const auto index = schedule::index_of(deadline_list, deadline_model->entry_id(rows.first()));
    if (!index) return;
    // A run counting this entry goes on behind it; an editor of it says so on save.
    remember_for_undo();
    deadline_list.erase(deadline_list.begin() + static_cast<std::ptrdiff_t>(*index));
    run.entries_changed();
    update_treeview();
}

void TransparentTimerApp::clear_deadline_list() {
    const bool cleared = !deadline_list.empty();
    if (cleared) remember_for_undo();
    deadline_list.clear();
    run.entries_changed();
    update_treeview();
    // No confirmation before, a way back after: "撤销" beside "OK", and Ctrl+Z.
    if (!cleared) {
        dialogs.information(box_parent(deadline_window), text("清空成功"), text("列表中的所有内容已被清空。"));
        return;
    }
    if (dialogs.information_with_take_back(box_parent(deadline_window), text("清空成功"),
                                           text("列表中的所有内容已被清空。"), text("撤销")))
        undo_deadline_change();
}

void TransparentTimerApp::remember_for_undo() {
    if (deadline_undo.size() >= kUndoDepth) deadline_undo.erase(deadline_undo.begin());
    deadline_undo.push_back(deadline_list);
}

void TransparentTimerApp::undo_deadline_change() {
    if (deadline_undo.empty()) {
        announce(text("没有可撤销的操作"));
        return;
    }
    // Entries keep their identity, so a run counting one of them follows it.
    deadline_list = std::move(deadline_undo.back());
    deadline_undo.pop_back();
    run.entries_changed();
    update_treeview();
    announce(text("已撤销，计划共 %1 项").arg(deadline_list.size()));
}

void TransparentTimerApp::update_treeview() {
    // The model prints "Error updating TreeView: ..." itself and keeps the
    // rows before the failing entry.
    if (deadline_model) deadline_model->refresh(schedule::seconds_of_day(now().time()));
    std::fflush(stdout);
    // Every change to the schedule ends here.
    schedule_changed();
}

// ---- entry editor

ui::EntryEditor* TransparentTimerApp::add_or_edit_deadline(std::optional<int> index) {
    show_deadline_window(false);
    if (index && (*index < 0 || static_cast<std::size_t>(*index) >= deadline_list.size()))
        return nullptr;
    std::optional<schedule::EntryId> entry;
    schedule::EditorFields initial;
    if (index) {
        const schedule::DeadlineEntry& e = deadline_list[static_cast<std::size_t>(*index)];
        entry = e.id;  // the editor follows its entry, not a row number
        initial = schedule::initial_fields_for_edit(e);
    } else {
        initial = schedule::initial_fields_for_add(deadline_list, schedule::seconds_of_day(now().time()));
    }
    auto* editor = new ui::EntryEditor(entry, std::move(initial), *deps_.scheduler, root);
    ui::KeyDispatcher::set_window_scope(editor, ui::KeyScope::EntryEditor);
    editor->on_save = [this, editor] { save_deadline(editor); };
    editor->show();
    editor->raise();
    editor->activateWindow();
    return editor;
}

void TransparentTimerApp::save_deadline(ui::EntryEditor* add_window) {
    // A field that is not a whole number: nothing is saved, the dialog stays,
    // and the user is told which field, in a box that a screen reader reads;
    // the field then has the focus.
    const std::optional<schedule::EditorValues> values = add_window->values();
    if (!values) {
        if (const auto field = add_window->first_unreadable_field()) {
            const QString typed = QString::fromStdString(add_window->fields()[*field]).trimmed();
            const QString name = ui::EntryEditor::field_name(*field);
            const QPointer<ui::EntryEditor> editor = add_window;
            dialogs.error(box_parent(add_window), text("错误"),
                          typed.isEmpty() ? text("“%1”是空的，请输入一个整数。").arg(name)
                                          : text("“%1”中的“%2”不是整数，请输入一个整数。").arg(name, typed));
            // The editor may have been closed meanwhile.
            if (editor && editor->isVisible()) editor->focus_field(*field);
        }
        return;
    }
    std::optional<std::size_t> at;
    if (const auto entry = add_window->entry_id()) {
        at = schedule::index_of(deadline_list, *entry);
        if (!at) {
            // Deleted (or cleared) since the dialog opened: saving into
            // whatever stands at its old row would overwrite another entry.
            dialogs.error(box_parent(add_window), text("错误"), text("这条计划已被删除，修改没有保存。"));
            return;
        }
    }
    try {
        schedule::save_deadline(deadline_list, *values, at, schedule::seconds_of_day(now().time()));
    } catch (const std::exception& e) {
        // The editor stays open; what the re-flow changed before failing stays.
        std::fprintf(stderr, "%s\n", e.what());
        run.entries_changed();
        return;
    }
    run.entries_changed();  // a run counting this entry follows its new end
    update_treeview();
    add_window->close();
}

// ---- CSV

void TransparentTimerApp::export_to_csv() {
    if (deadline_list.empty()) {
        dialogs.information(box_parent(deadline_window), text("信息"), text("没有可导出的数据。"));
        return;
    }
    const QString save_path = dialogs.save_file(
        box_parent(deadline_window), schedule::default_export_file_name(now()), kCsvFilters, kCsvSuffix);
    if (save_path.isEmpty()) return;

    // Written whole or not at all: a failed export leaves no half file behind.
    QString error;
    if (!schedule::export_csv_file(deadline_list, save_path, &error)) {
        dialogs.error(box_parent(deadline_window), text("错误"),
                      text("无法导出到 %1: %2").arg(QDir::toNativeSeparators(save_path), error));
        return;
    }
    dialogs.information(box_parent(deadline_window), text("导出成功"),
                        text("数据已成功导出到 %1").arg(save_path));
}

void TransparentTimerApp::import_from_csv() {
    const QString path = dialogs.open_file(box_parent(deadline_window), kCsvFilters, kCsvSuffix);
    if (!path.isEmpty()) {
        remember_for_undo();
        // Records appended before a failure stay and are shown below.
        const schedule::CsvImportResult result = schedule::import_csv_file(path, deadline_list);
        run.entries_changed();
        if (!result.ok())
            dialogs.error(box_parent(deadline_window), text("导入失败"),
                          text("导入数据时出现错误: %1").arg(QString::fromStdString(result.error)));
    }
    update_treeview();
}

}  // namespace zelkora
