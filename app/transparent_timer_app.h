#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/command_line.h"
#include "app/file_saver.h"
#include "config/config.h"
#include "config/config_store.h"
#include "desktop/global_hotkeys.h"
#include "desktop/notifications.h"
#include "desktop/sound.h"
#include "desktop/tray.h"
#include "schedule/editor_logic.h"
#include "schedule/entry.h"
#include "schedule/run.h"
#include "schedule/schedule_file.h"
#include "timer/deferred_task.h"
#include "timer/timer_engine.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/styles.h"
#include "ui/sync_window.h"
#include "ui/window_pointer.h"
#include "ui/window_rules.h"

class QMenu;
class QTableView;

namespace zelkora {

namespace desktop {
class InstanceServer;
}  // namespace desktop

// What the application object is handed from outside: the clocks, the
// platform layers and the settings folder. Tests replace every one of them.
struct AppDeps {
    TickScheduler* scheduler = nullptr;               // the engine's ticks
    std::function<QDateTime()> now;                    // local wall clock
    desktop::SoundPlayer* sound = nullptr;
    QString config_dir;                                // CONFIG_DIR
    bool config_dir_usable = true;
    std::function<void(int)> exit_process;             // ends the process at once
    std::function<void(const QString&)> open_browser;  // hands an address to the browser
    bool start_clock_refresh = true;                   // the 1 s clock refresh
    ui::Dialogs dialogs;                               // message boxes, file dialogs (empty: real ones)
    desktop::TrayFactory make_tray;                    // the tray icon (empty: none)
    bool after_first_frame = false;  // the tray icon, and a first start's settings file, once the window is drawn
    // Shows the window as soon as its place is known, before its widgets are
    // built: the window system maps it meanwhile, and the first frame, drawn
    // once the event loop runs, holds them all (empty: the caller shows it).
    std::function<void()> show_window;
    // Called once before the window first measures text (empty: nothing to wait for).
    std::function<void()> before_first_text;
    // Re-makes CONFIG_DIR before each save (empty: desktop::prepare_config_dir).
    std::function<bool(QString* reason)> remake_config_dir;
    desktop::HotkeysFactory make_hotkeys;              // global hotkeys (empty: none)
    // The window system shows nothing of the main window, though it is shown
    // and not minimised (empty: desktop::window_fully_covered).
    std::function<bool(const QWidget*)> window_covered;
    // The desktop's notification service, made when the first notice is due
    // (empty, or nothing made: the tray's balloon).
    std::function<std::unique_ptr<desktop::Notifier>()> make_notifier;
};

namespace schedule {
class ScheduleTableModel;
}
namespace ui {
class Announcer;
class EntryEditor;
class KeyDispatcher;
class ScheduleWindow;
class SettingsWindow;
}

// The application object: owns every piece of state and keeps every operation
// under its own name. Each operation is a few lines driving a component: the
// engine, the configuration store, the schedule, a window.
class TransparentTimerApp : public QObject, public TimerListener {
    Q_OBJECT
public:
    TransparentTimerApp(ui::MainWindow* root, AppDeps deps);
    ~TransparentTimerApp() override;

    // ---- start-up (app.cpp)
    ui::MainWindow* root;
    QString icon_path;
    QString warning_time_sound;
    QString time_up_sound_builtin;

    // ---- configuration (app_config.cpp)
    config::Settings settings;   // window_width ... deadline_timers
    void load_config();
    void create_default_config();
    // False, with the file and the reason in *error, when the file could not
    // be written, or the settings folder may not be used. Makes the settings
    // folder again first.
    bool save_config(QString* error = nullptr);
    void restore_defaults_file_side();
    config::ScreenSize screen_size() const;
    // Start-up mode chosen in the settings window, once it has been opened.
    std::optional<QString> default_mode_var;

    // ---- timer engine (app_timer.cpp)
    TimerEngine engine;
    void toggle_pause();
    void start_timer_on_startup();
    void stop_timer();
    void update_timer();
    void quick_timer(std::int64_t preset_time);
    void start_timer(std::optional<std::int64_t> preset_time = std::nullopt);
    void reset_timer();
    void counting_down_timer();

    // ---- screen reader (app_announce.cpp)
    // Says a change of state to a screen reader, whatever has the focus:
    // one utterance per event.
    ui::Announcer* announcer = nullptr;
    void announce(const QString& text);
    // The time display's text now.
    QString shown_time() const;
    // The title of the entry a schedule run counts now; empty outside a run.
    QString counted_entry_title() const;
    // "<what>：<title> <time>" for the entry a run counts, else "<what> <time>".
    void announce_counted_entry(const char* what);

    // ---- time display (app_display.cpp)
    std::vector<double> font_sizes{0.22, 0.24, 0.26};
    int current_font_size_index = 1;
    bool has_hours = false;
    QFont font_size;
    static QString format_time(std::int64_t seconds);
    void update_time_label() override;
    void resize_font();
    void _update_font_state(bool new_state);
    void update_current_time();

    // ---- main window (app_window.cpp)
    bool titlebar_visible = false;
    int last_x = 0, last_y = 0;
    std::vector<double> opacity_levels{0.15, 0.35, 0.65, 1.0};
    int current_opacity_index = 3;
    bool show_current_time = false;
    bool show_button_frame = true;
    // Chosen by pointer motion, fixed by the left press for the whole drag.
    ui::DragAction drag_action = ui::DragAction::Move;
    // The style button's dice: uniform in [0, n). Tests replace it.
    std::function<int(int)> random_below = ui::default_random_below();
    void create_buttons();
    void set_window_size(const QString& size);
    void toggle_titlebar();
    void check_cursor_position(QPoint pos);
    void on_resize_start(QPoint pos);
    void move_window(QPoint pointer_global);
    void on_resize(QPoint pos);
    void on_resize_end();
    void change_opacity();
    void change_style();
    void update_button_background();
    void toggle_current_time();
    void toggle_button_frame();
    // Commands whose windows and menu are built elsewhere; each is a no-op
    // until its owner fills it in.
    struct WindowHooks {
        std::function<void()> show_settings_window;                       // "⚙️"
        std::function<void()> show_deadline_window;                       // "📅"
        std::function<void(int entry, const QString& label)> relabel_menu_entry;  // entries 19, 20
        std::function<void(QPoint global)> show_context_menu;             // right click, sync window
    } hooks;

    // ---- sound (app_sound.cpp)
    QString alert_sound_file;
    QString time_up_sound_file;
    bool alert_sound_playing = false;
    bool time_up_sound_playing = false;
    void play_alert_sound() override;
    void play_time_up_sound() override;
    void _play_sound(const QString& sound_file);
    void toggle_alert_sound();
    void toggle_time_up_sound();
    // A left press anywhere in the main window will stop all sounds (once).
    bool stop_on_click_installed() const;

    // ---- sync window, About box, web link (app_sync.cpp)
    QPointer<ui::SyncWindow> current_time_window;  // the newest one
    QPointer<QLabel> current_time_display_label;
    ui::SyncWindows sync_windows;                  // every open one
    void show_current_time_window();
    void sync_time_with_main_window();
    // Its box belongs to `from` (the window it was asked for in) while that is shown.
    void show_about(QWidget* from = nullptr);
    void open_url();

    // ---- schedule: entries, window, editor, CSV (app_schedule.cpp)
    ui::Dialogs dialogs;  // AppDeps::dialogs with the real ones filled in
    schedule::DeadlineList deadline_list;         // the working schedule
    schedule::DeadlineList loaded_deadline_list;  // read at start-up
    ui::ScheduleWindow* deadline_window = nullptr;
    QTableView* tree = nullptr;
    QPushButton* start_button = nullptr;
    QPushButton* advance_button = nullptr;
    QPushButton* postpone_button = nullptr;
    QPushButton* schedule_button = nullptr;
    void load_schedule_timers();
    // False, with the file and the reason in *error, when the file could not
    // be written (after its "保存错误" box), or the settings folder could not
    // be made again.
    bool save_schedule_timers(QString* error = nullptr);
    void show_deadline_window(bool show_window = true);
    void hide_deadline_window();
    void on_treeview_double_click();
    void remove_deadline();
    void clear_deadline_list();
    // Ctrl+Z in the schedule window (and "撤销" after a clear): the list as it
    // was before the last clear, delete or import; again for the one before.
    void undo_deadline_change();
    // The lists as they were before each clear, delete or import, the last one
    // at the back; at most kUndoDepth of them.
    static constexpr std::size_t kUndoDepth = 20;
    std::vector<schedule::DeadlineList> deadline_undo;
    void update_treeview();
    ui::EntryEditor* add_or_edit_deadline(std::optional<int> index = std::nullopt);
    // Saves into the entry the editor holds (by identity), or adds one.
    void save_deadline(ui::EntryEditor* add_window);
    void import_from_csv();
    void export_to_csv();

    // ---- schedule runs (app_schedule_runs.cpp)
    // The run follows its entry by identity; current_timer_index() is where
    // that entry stands now.
    schedule::ScheduleRun run{deadline_list, engine, run_hooks()};
    bool& timer_running = run.timer_running;
    std::optional<std::size_t> current_timer_index() const { return run.current_timer_index(); }
    // "start", "advance", "postpone", "scheduled".
    void start_deadline_timer(const QString& mode = QStringLiteral("start"));
    void update_deadline_status() override;
    void cancel_timer();
    void update_buttons_state();

    // ---- keys and menu (app_menu.cpp)
    ui::KeyDispatcher* keys = nullptr;  // every shortcut, by scope (bind_events)
    QMenu* menu = nullptr;              // the context menu, owned by the main window
    QMenu* more_time_menu = nullptr;    // its submenu "更多时间"
    void create_menu();
    void show_context_menu(QPoint global);
    // The Menu key and Shift+F10 in `window`: the menu opens at it.
    void show_context_menu_at(QWidget* window);
    void update_menu_item() override;

    // ---- settings window (app_settings.cpp)
    QPointer<ui::SettingsWindow> settings_window;  // null when closed
    void show_settings_window();
    void update_settings_window_values();
    void choose_time_up_sound();
    void choose_alert_sound();
    // True when the numbers converted (the window is closed when the save
    // worked too).
    bool apply_settings();
    void restore_defaults();

    // ---- tray icon (app_tray.cpp)
    std::unique_ptr<desktop::TrayIcon> tray_icon;  // none when making it failed
    void create_tray_icon();
    void show_window();

    // ---- commands from outside: command line, global hotkeys (app_commands.cpp)
    std::unique_ptr<desktop::GlobalHotkeys> global_hotkeys;  // none without any hotkey
    // A command of the command line, carried out as its button or menu entry would.
    void carry_out(const cli::Command& command);
    // Takes the requests of later starts: each command by its text, and the
    // raise of a start without a command. A text that cannot be read is
    // refused; quit is answered before the exit sequence runs.
    void take_requests(desktop::InstanceServer& server);

    // ---- saving (app_saving.cpp; the work is FileSaver's)
    // The desktop's checkpoint (its session is saved, not ended): both files
    // now, their failures on the output, and the program runs on.
    void save_all_files();

    // ---- shutdown (app.cpp)
    void on_close();
    // The desktop ends the program: a termination signal or the end of the
    // session. The same exit sequence, but nobody is there to answer a box:
    // an open box is closed, and failures are said on the output.
    void on_exit_request();

    const AppDeps& deps() const { return deps_; }

private:
    // ---- the inner workings of the operations above, by area
    ui::WindowPointerFilter* pointer_filter = nullptr;  // pointer routing for the window and every widget in it
    // A preview button: the first press plays, the next stops (whatever is playing).
    void toggle_preview(bool& playing, const QString& sound_file);
    // The window a box asked for from `origin` belongs to: `origin`'s window
    // while it is shown, else the timer window, else none. A box belonging
    // to a hidden window could open where nobody sees it.
    QWidget* box_parent(QWidget* origin = nullptr) const;
    schedule::ScheduleTableModel* deadline_model = nullptr;
    // "Zelkora", or the entry's title while a schedule run counts it.
    QString tray_title() const;
    // The title and the time left while a countdown counts, else the title.
    QString tray_tooltip() const;
    // Follows the display: called with every redraw of the time.
    void update_tray_tooltip();
    // Hidden, minimised, or covered by other windows.
    bool window_out_of_sight() const;
    // At the zero of a countdown: a notification, when the window is out of
    // sight, through the desktop's service, else as the tray's balloon.
    void notify_time_up();
    // Takes the keys of the "Hotkeys" section (again), one line for each that fails.
    void register_hotkeys();
    // Another start of the program asked for the main window: un-minimised,
    // shown and raised, its size and place as they are.
    void bring_to_front();
    // Saving as you go: a change to keep (FileSaver writes it soon after).
    void config_changed();
    void schedule_changed();

    // TimerListener
    void set_pause_glyph(bool paused) override;
    void hide_error_label() override;
    void tick_started(bool chained) override;

    schedule::RunHooks run_hooks();
    // A held left button's motion: nothing until the press becomes a drag,
    // then the window system's move or resize, else move_window or on_resize.
    void drag_to(QPoint pos, QPoint global);
    void bind_events();
    QDateTime now() const;

    // The configuration as the next save writes it, with this remaining time.
    config::SavedState saved_state(std::int64_t time_remaining) const;
    // What FileSaver writes the files from.
    FileSaver::Sources saving_sources();
    // Keeps the working schedule as it is now for undo_deadline_change.
    void remember_for_undo();

    // A label's last font fit: one window resize reaches resize_font through
    // each label's resize as well, and the fit is the costly part.
    struct FontFit {
        int size = -1, height = -1;
        double share = -1;  // of the outline (ui::CachedTextLabel::outline_share)
        int points = 0;
    };
    static int fitted_points(FontFit& fit, int size, int height, double share);
    FontFit time_fit_, clock_fit_;
    // The outline the time display's digits are drawn with in the current
    // mode and style, and fitting the font again when it changed.
    double display_outline_share() const;
    void refit_for_colours();

    AppDeps deps_;
    std::unique_ptr<FileSaver> files_;  // the settings folder's two files
    std::optional<TickScheduler::Handle> clock_refresh_;
    QString tray_tooltip_shown_;
    std::unique_ptr<desktop::Notifier> notifier_;
    bool notifier_made_ = false;
    QPoint press_position_;     // of the last left press, in the window
    bool dragging_ = false;     // that press has become a drag
    bool system_drag_ = false;  // which the window system has taken over
    bool closing_ = false;  // the exit sequence is running
    // on_exit_request came while it runs: its boxes are lines on the output.
    bool unattended_ = false;
    std::function<void(QWidget*, const QString&, const QString&)> attended_error_;
};

}  // namespace zelkora
