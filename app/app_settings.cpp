// The settings window: defaults of the countdown, the alert, the sounds and
// the web address.

#include "app/transparent_timer_app.h"
#include "ui/key_dispatcher.h"
#include "ui/settings_window.h"

namespace zelkora {

namespace {

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

const QStringList kSoundFilters{QString::fromUtf8("音频文件 (*.wav)"), QString::fromUtf8("所有文件 (*.*)")};

}  // namespace

void TransparentTimerApp::show_settings_window() {
    // A closed window is on its way out (deleted on close): it counts as absent.
    if (settings_window && settings_window->isVisible()) {
        // One at a time: the open one comes forward, its fields as they are.
        settings_window->show();
        settings_window->raise();
        settings_window->activateWindow();
        return;
    }
    auto* window = new ui::SettingsWindow(root);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The application-wide keys act here, with its own dialog keys; the main
    // window's own (Ctrl+S) do not.
    ui::KeyDispatcher::set_window_scope(window, ui::KeyScope::SettingsWindow);
    settings_window = window;

    // A choice left unconfirmed at an earlier opening is not shown again.
    default_mode_var = QString::fromStdString(settings.default_mode);
    window->set_mode(*default_mode_var);
    window->on_mode_chosen = [this](const QString& mode) {
        default_mode_var = mode;
        config_changed();
    };

    connect(window->choose_time_up_button, &QPushButton::clicked, this, [this] { choose_time_up_sound(); });
    connect(window->time_up_preview_button, &QPushButton::clicked, this, [this] { toggle_time_up_sound(); });
    connect(window->choose_alert_button, &QPushButton::clicked, this, [this] { choose_alert_sound(); });
    connect(window->alert_preview_button, &QPushButton::clicked, this, [this] { toggle_alert_sound(); });
    connect(window->url_button, &QPushButton::clicked, this, [this] { open_url(); });  // the address in force
    connect(window->defaults_button, &QPushButton::clicked, this, [this] { restore_defaults(); });
    connect(window->about_button, &QPushButton::clicked, this, [this] { show_about(settings_window); });
    connect(window->ok_button, &QPushButton::clicked, this, [this] { apply_settings(); });

    update_settings_window_values();
    const config::ScreenSize screen = screen_size();
    window->place_on_screen(QSize(screen.width, screen.height));
    window->show();
    window->raise();
    window->activateWindow();
}

void TransparentTimerApp::update_settings_window_values() {
    ui::SettingsWindow* window = settings_window;
    if (!window) return;
    const ui::SettingsNumbers n = ui::settings_numbers(settings.default_time, engine.alert_time);
    window->hours_entry->setText(n.hours);
    window->minutes_entry->setText(n.minutes);
    window->seconds_entry->setText(n.seconds);
    window->alert_minutes_entry->setText(n.alert_minutes);
    window->alert_seconds_entry->setText(n.alert_seconds);
    window->url_entry->setText(QString::fromStdString(settings.url_to_open));
    window->alert_sound_entry->setText(alert_sound_file);
    window->time_up_sound_entry->setText(time_up_sound_file);
}

void TransparentTimerApp::choose_time_up_sound() {
    const QString path =
        dialogs.open_file_titled(box_parent(settings_window), text("选择倒计时结束提示音"), kSoundFilters);
    if (path.isEmpty()) return;
    time_up_sound_file = path;
    if (settings_window) settings_window->time_up_sound_entry->setText(path);
    config_changed();
}

void TransparentTimerApp::choose_alert_sound() {
    const QString path =
        dialogs.open_file_titled(box_parent(settings_window), text("选择倒计时前提示音"), kSoundFilters);
    if (path.isEmpty()) return;
    alert_sound_file = path;
    if (settings_window) settings_window->alert_sound_entry->setText(path);
    config_changed();
}

bool TransparentTimerApp::apply_settings() {
    ui::SettingsWindow* window = settings_window;
    if (!window) return false;
    const auto refuse = [&] {
        dialogs.error(box_parent(window), text("错误"), text("输入错误，请输入有效的时、分、秒数字"));
        return false;
    };
    // In this order: a bad alert field leaves the new countdown in force.
    const auto countdown = ui::seconds_from_fields(window->hours_entry->text(), window->minutes_entry->text(),
                                                   window->seconds_entry->text());
    if (!countdown) return refuse();
    settings.default_time = *countdown;
    const auto alert =
        ui::seconds_from_fields(window->alert_minutes_entry->text(), window->alert_seconds_entry->text());
    if (!alert) return refuse();
    engine.alert_time = *alert;
    if (default_mode_var) settings.default_mode = default_mode_var->toStdString();
    settings.url_to_open = window->url_entry->text().toStdString();

    QString error;
    if (!save_config(&error)) {
        // The values stay in force and the window stays open for another try.
        dialogs.error(box_parent(window), text("保存错误"), text("无法保存配置文件：%1").arg(error));
        return true;
    }
    window->close();
    return true;
}

void TransparentTimerApp::restore_defaults() {
    restore_defaults_file_side();
    alert_sound_file = warning_time_sound;
    time_up_sound_file = time_up_sound_builtin;
    engine.alert_time = settings.default_alert_time;
    // The fresh file stays as it is until the next change.
    files_->count_config_as_saved();
    // The fields follow a moment later, unless this window has gone by then.
    const QPointer<ui::SettingsWindow> window = settings_window;
    deps_.scheduler->arm(deps_.scheduler->now_ms() + 100, [this, window] {
        if (window && window == settings_window) update_settings_window_values();
    });
}

}  // namespace zelkora
