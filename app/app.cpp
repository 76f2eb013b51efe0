#include <QApplication>
#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>

#include <cstdio>
#include <stdexcept>

#include "app/transparent_timer_app.h"
#include "base/diagnostics.h"
#include "base/start_trace.h"
#include "timer/time_format.h"
#include "ui/announcer.h"
#include "ui/entry_editor.h"
#include "ui/key_dispatcher.h"
#include "ui/settings_window.h"

namespace zelkora {


TransparentTimerApp::TransparentTimerApp(ui::MainWindow* window, AppDeps deps)
    : root(window), engine(*deps.scheduler, *this), deps_(std::move(deps)) {
    // 2. Window title: the product name and a credit of our own.
    root->setWindowTitle(QStringLiteral("Zelkora - countdown timer"));

    // 4. Built-in resources.
    icon_path = config::resource_path(QStringLiteral("Zelkora.ico"));
    warning_time_sound = config::resource_path(QStringLiteral("warning_time.wav"));
    time_up_sound_builtin = config::resource_path(QStringLiteral("time_up.wav"));

    // 5. Configuration.
    files_ = std::make_unique<FileSaver>(
        *deps_.scheduler, SettingsFolder{deps_.config_dir, deps_.config_dir_usable, deps_.remake_config_dir},
        config::Builtins{warning_time_sound.toStdString(), time_up_sound_builtin.toStdString()}, saving_sources());
    base::start_phase("files");
    // A first start shows its window without waiting for the disk.
    if (deps_.after_first_frame) files_->defer_fresh_sync();
    load_config();
    dialogs = deps_.dialogs.with_defaults();
    load_schedule_timers();
    base::start_phase("settings_read");

    // 8. Window set-up: frameless, above all others, loaded geometry, opacity, background.
    root->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    root->resize(settings.window_width, settings.window_height);
    root->move(settings.window_x, settings.window_y);
    root->setWindowOpacity(settings.opacity);
    if (deps_.show_window) deps_.show_window();

    // 9. Timer state (a negative starting value counts from 0).
    engine.init(settings.default_time, settings.default_alert_time);
    alert_sound_file = QString::fromStdString(settings.alert_sound);
    time_up_sound_file = QString::fromStdString(settings.time_up_sound);

    // 11. Opacity level: the loaded value's place, else the last one.
    current_opacity_index = 3;
    for (int i = 0; i < 4; ++i)
        if (opacity_levels[i] == settings.opacity) current_opacity_index = i;

    // 12. Widgets.
    const QString bg = QString::fromStdString(settings.bg_color);
    const QString fg = QString::fromStdString(settings.fg_color);
    root->build(bg, fg);
    const int width = root->width();
    root->time_label->setText(format_time(engine.time_remaining));
    root->time_label->setFont(ui::display_font(time_font_size(width, false)));
    root->current_time_label->setText(now().toString(QStringLiteral("HH:mm:ss")));
    root->current_time_label->setFont(ui::display_font(initial_clock_font_size(width)));

    // 13-15. Button bar, context menu, events; and the voice for a screen reader.
    announcer = new ui::Announcer(root, this);
    create_buttons();
    hooks.show_settings_window = [this] { show_settings_window(); };  // the bar's ⚙️
    create_menu();
    bind_events();

    // 16. The window manager's close request runs the exit sequence, and so
    // does the end of the desktop session (logout, shutdown), which reaches
    // us as the toolkit's quit. The session's request to save (a checkpoint,
    // or the first step of an end that may yet be cancelled) only saves.
    root->on_close_request = [this] { on_close(); };
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager&) { save_all_files(); });
        connect(gui, &QCoreApplication::aboutToQuit, this, [this] { on_exit_request(); });
    }

    // 17-18. Start the engine by the start-up mode; start the clock refresh.
    start_timer_on_startup();
    if (deps_.start_clock_refresh) update_current_time();
    // The keys of the "Hotkeys" section, once there is an engine to drive.
    register_hotkeys();

    // Saving as you go starts from what the files hold: the state as loaded
    // (a fresh file keeps its layout until something changes). What the
    // steps above did is no change. The remaining time in the file is a
    // minute old at most from now on.
    files_->start(settings.last_time_remaining);
    root->on_moved = [this] { config_changed(); };
    // Shown before they were made, the widgets are shown now, laid out.
    if (deps_.before_first_text) deps_.before_first_text();
    if (root->isVisible()) root->show_new_children();

    // 19. The tray icon, on this thread (the toolkit's tray lives on the GUI
    // thread). Loading its image (and the image plugins) and reaching the tray
    // cost more than the window's whole first frame, so the program makes it
    // right after that frame.
    if (deps_.after_first_frame)
        root->on_first_frame = [this] {
            base::start_phase("first_frame");
            files_->sync_fresh_file();
            create_tray_icon();
            base::start_phase("tray");
        };
    else
        create_tray_icon();
}

TransparentTimerApp::~TransparentTimerApp() {
    if (clock_refresh_) deps_.scheduler->cancel(*clock_refresh_);
}

QDateTime TransparentTimerApp::now() const {
    return deps_.now ? deps_.now() : QDateTime::currentDateTime();
}

void TransparentTimerApp::bind_events() {
    // Every key of the program, one row each. A key bound for the schedule
    // window (or the main window, or the editor) runs only that row there; the
    // application-wide row runs everywhere else.
    using ui::KeyScope;
    keys = new ui::KeyDispatcher(root, this);
    ui::KeyDispatcher& k = *keys;
    const auto app_wide = [&k](QKeyCombination key, std::function<void()> action) {
        k.bind(key, KeyScope::Application, std::move(action));
    };
    app_wide(Qt::CTRL | Qt::Key_P, [this] { toggle_pause(); });
    app_wide(Qt::CTRL | Qt::Key_O, [this] { counting_down_timer(); });
    app_wide(Qt::CTRL | Qt::Key_R, [this] { reset_timer(); });
    // Alt with a digit of the main row: that many minutes, Alt+0 ten.
    const Qt::Key digits[] = {Qt::Key_0, Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4,
                              Qt::Key_5, Qt::Key_6, Qt::Key_7, Qt::Key_8, Qt::Key_9};
    for (int digit = 0; digit <= 9; ++digit) {
        const std::int64_t seconds = 60 * (digit == 0 ? 10 : digit);
        app_wide(Qt::ALT | digits[digit], [this, seconds] { quick_timer(seconds); });
    }
    app_wide(Qt::CTRL | Qt::Key_N, [this] { add_or_edit_deadline(); });
    app_wide(Qt::CTRL | Qt::Key_E, [this] { show_deadline_window(); });
    app_wide(Qt::CTRL | Qt::Key_H, [this] { change_opacity(); });
    app_wide(Qt::CTRL | Qt::Key_J, [this] { change_style(); });
    app_wide(Qt::CTRL | Qt::Key_0, [this] { set_window_size(QStringLiteral("small")); });
    app_wide(Qt::CTRL | Qt::Key_8, [this] { set_window_size(QStringLiteral("medium")); });
    app_wide(Qt::CTRL | Qt::Key_9, [this] { set_window_size(QStringLiteral("normal")); });
    app_wide(Qt::CTRL | Qt::Key_F, [this] { set_window_size(QStringLiteral("full")); });
    app_wide(Qt::CTRL | Qt::Key_I, [this] { toggle_button_frame(); });
    app_wide(Qt::CTRL | Qt::Key_T, [this] { toggle_current_time(); });
    app_wide(Qt::CTRL | Qt::Key_W, [this] { open_url(); });
    app_wide(Qt::CTRL | Qt::Key_B, [this] { show_current_time_window(); });
    // The About box belongs to the window F1 was pressed in.
    k.bind(QKeyCombination(Qt::Key_F1), KeyScope::Application,
           [this](QWidget* window) { show_about(window); });
    app_wide(Qt::CTRL | Qt::Key_D, [this] { show_settings_window(); });
    app_wide(Qt::CTRL | Qt::Key_Q, [this] { on_close(); });
    k.bind(Qt::CTRL | Qt::Key_S, KeyScope::MainWindow, [this] { start_deadline_timer(QStringLiteral("start")); });
    k.bind(Qt::Key_Delete, KeyScope::ScheduleWindow, [this] { remove_deadline(); });
    k.bind(Qt::CTRL | Qt::Key_X, KeyScope::ScheduleWindow, [this] { clear_deadline_list(); });
    k.bind(Qt::CTRL | Qt::Key_I, KeyScope::ScheduleWindow, [this] { import_from_csv(); });
    k.bind(Qt::CTRL | Qt::Key_E, KeyScope::ScheduleWindow, [this] { export_to_csv(); });
    k.bind(Qt::Key_Escape, KeyScope::ScheduleWindow, [this] { hide_deadline_window(); });
    k.bind(Qt::CTRL | Qt::Key_S, KeyScope::ScheduleWindow, [this] { start_deadline_timer(QStringLiteral("start")); });
    k.bind(Qt::CTRL | Qt::Key_P, KeyScope::ScheduleWindow, [this] { start_deadline_timer(QStringLiteral("postpone")); });
    k.bind(Qt::CTRL | Qt::Key_G, KeyScope::ScheduleWindow, [this] { start_deadline_timer(QStringLiteral("scheduled")); });
    // Ctrl+A, as the run button's "(a)" says, like its three neighbours' keys.
    k.bind(Qt::CTRL | Qt::Key_A, KeyScope::ScheduleWindow, [this] { start_deadline_timer(QStringLiteral("advance")); });
    k.bind(Qt::CTRL | Qt::Key_Z, KeyScope::ScheduleWindow, [this] { undo_deadline_change(); });
    const auto save_editor = [](QWidget* window) {
        if (auto* editor = qobject_cast<ui::EntryEditor*>(window)) editor->save();
    };
    k.bind(Qt::Key_Return, KeyScope::EntryEditor, save_editor);
    k.bind(Qt::KeypadModifier | Qt::Key_Enter, KeyScope::EntryEditor, save_editor);
    // The keys of a dialog: Escape does what the close box does, Enter what
    // the button that takes the input does.
    const auto close_window = [](QWidget* window) { window->close(); };
    k.bind(Qt::Key_Escape, KeyScope::EntryEditor, close_window);
    k.bind(Qt::Key_Escape, KeyScope::SettingsWindow, close_window);
    const auto settings_enter = [](QWidget* window) {
        if (auto* settings = qobject_cast<ui::SettingsWindow*>(window)) settings->press_enter();
    };
    k.bind(Qt::Key_Return, KeyScope::SettingsWindow, settings_enter);
    k.bind(Qt::KeypadModifier | Qt::Key_Enter, KeyScope::SettingsWindow, settings_enter);
    // The context menu from the keyboard, as desktop programs open theirs.
    const auto menu_by_key = [this](QWidget* window) { show_context_menu_at(window); };
    for (const KeyScope scope : {KeyScope::MainWindow, KeyScope::SyncWindow}) {
        k.bind(QKeyCombination(Qt::Key_Menu), scope, menu_by_key);
        k.bind(Qt::SHIFT | Qt::Key_F10, scope, menu_by_key);
    }
    hooks.show_deadline_window = [this] { show_deadline_window(); };  // the bar's 📅

    root->on_resized = [this] {
        resize_font();
        config_changed();
    };
}

void TransparentTimerApp::on_close() {
    // A box shown by a step turns the event loop, which may bring a second
    // request (a signal, the tray); the running sequence finishes the job.
    if (closing_) return;
    closing_ = true;
    root->on_first_frame = nullptr;  // no tray icon once the exit has begun
    // Everything is written below, as it is now.
    files_->hold();
    // Every step runs, whatever became of the one before: a settings problem
    // must not cost the day's schedule. Each line goes out at once, also when
    // a box of a later step waits for an answer.
    const auto step = [](const std::function<void()>& run) {
        try {
            run();
        } catch (const std::exception& e) {
            base::print_line(std::string("Error during shutdown: ") + e.what());
        }
    };
    const auto check = [](bool ok, const QString& error) {
        if (!ok) throw std::runtime_error(error.toStdString());
    };
    step([this] {
        if (deps_.sound) deps_.sound->stop_all();
    });
    // A settings folder we may not use was reported at start-up: nothing is
    // kept there, and nothing fails.
    step([&] {
        QString error;
        check(FileSaver::succeeded(files_->save_config(&error)), error);
    });
    step([&] {
        QString error;
        check(save_schedule_timers(&error), error);
    });
    step([this] { tray_icon.reset(); });
    // Leaving the event loop and destroying the windows is left to the end of
    // the process, which comes at once: nothing may run in between.
    std::fflush(stdout);
    // Only tests get here again.
    closing_ = false;
    files_->resume();
    if (unattended_) {
        dialogs.error = attended_error_;
        unattended_ = false;
    }
    if (deps_.exit_process) deps_.exit_process(0);
}

void TransparentTimerApp::on_exit_request() {
    // Nobody may be there to answer a box: say it on the output instead, for
    // the rest of the sequence.
    if (!unattended_) {
        unattended_ = true;
        attended_error_ = dialogs.error;
        dialogs.error = [](QWidget*, const QString& title, const QString& text) {
            base::print_line(title + QStringLiteral(": ") + text);
        };
    }
    // A box already open (one of the sequence's own, or any other) is
    // answered now: the sequence goes on once it has gone.
    ui::close_modal_dialogs();
    on_close();
}

void TransparentTimerApp::bring_to_front() {
    root->setWindowState(root->windowState() & ~Qt::WindowMinimized);
    root->show();
    root->raise();
    root->activateWindow();
}

void TransparentTimerApp::set_pause_glyph(bool paused) {
    if (root->pause_button) root->show_pause_action(paused);
}

void TransparentTimerApp::hide_error_label() {
    if (root->error_label) root->error_label->hide();
}

}  // namespace zelkora
