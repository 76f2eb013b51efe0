// Saving: the configuration and the schedule, at exit, at the desktop's
// checkpoint, and as you go.

#include <QRect>

#include <cstdio>

#include "app/transparent_timer_app.h"

namespace zelkora {

config::SavedState TransparentTimerApp::saved_state(std::int64_t time_remaining) const {
    config::SavedState state;
    // Where the window is on the screen: a frameless window's own corner, not
    // one worked out from frame extents that a window manager may leave
    // behind (mutter keeps the title bar's on a window it shows without one).
    const QRect place = root->normal_place();
    state.width = place.width();
    state.height = place.height();
    // Where the window system keeps the window's place to itself, the place
    // it was loaded at stays.
    state.x = root->positions_known ? place.x() : settings.window_x;
    state.y = root->positions_known ? place.y() : settings.window_y;
    state.opacity = settings.opacity;
    state.bg_color = settings.bg_color;
    state.fg_color = settings.fg_color;
    state.alert_fg_color = settings.alert_fg_color;
    state.default_time = settings.default_time;
    state.alert_time = engine.alert_time;
    state.time_remaining = time_remaining;
    state.alert_sound = settings.alert_sound;
    state.time_up_sound = settings.time_up_sound;
    state.url_to_open = settings.url_to_open;
    // The settings window's choice, confirmed or not, once it has been opened.
    state.default_mode = default_mode_var ? default_mode_var->toStdString() : settings.default_mode;
    state.deadline_timers = settings.deadline_timers;
    state.hotkeys = settings.hotkeys;
    return state;
}

bool TransparentTimerApp::write_config(const std::string& text, QString* error) {
    // The file takes an unconfirmed start-up mode (saved_state); the settings
    // in force do not, so the next opening of the window shows the old one.
    const QString file = store_->config_file();
    QString reason;
    if (!remake_config_dir(&reason) || !store_->save_serialized(text, &reason)) {
        if (error) *error = QStringLiteral("%1: %2").arg(file, reason);
        return false;
    }
    config_on_disk_ = text;
    return true;
}

bool TransparentTimerApp::save_config(QString* error) {
    saved_time_remaining_ = engine.time_remaining;
    time_saved_at_ms_ = deps_.scheduler->now_ms();
    take_time_ = false;
    return write_config(config::saved_config_text(saved_state(saved_time_remaining_)), error);
}

const schedule::DeadlineList& TransparentTimerApp::schedule_to_save() const {
    return deadline_window ? deadline_list : loaded_deadline_list;
}

bool TransparentTimerApp::write_schedule(const std::string& text, QString* error) {
    const QString file = schedule_store->path();
    QString reason;
    if (!schedule_store->save_serialized(text, &reason)) {
        if (error) *error = QStringLiteral("%1: %2").arg(file, reason);
        return false;
    }
    schedule_on_disk_ = text;
    return true;
}

bool TransparentTimerApp::remake_schedule_dir(QString* error) {
    QString reason;
    if (remake_config_dir(&reason)) return true;
    if (error) *error = QStringLiteral("%1: %2").arg(schedule_store->path(), reason);
    return false;
}

// ---- as you go

void TransparentTimerApp::config_changed() {
    if (config_save_ && !closing_) config_save_->request();
}

void TransparentTimerApp::schedule_changed() {
    if (schedule_save_ && !closing_) schedule_save_->request();
}

void TransparentTimerApp::note_counting() {
    const std::int64_t now_ms = deps_.scheduler->now_ms();
    if (now_ms - time_saved_at_ms_ < kTimeSaveIntervalMs) return;
    time_saved_at_ms_ = now_ms;
    take_time_ = true;
    config_changed();
}

void TransparentTimerApp::save_config_when_changed() {
    if (take_time_) {
        saved_time_remaining_ = engine.time_remaining;
        take_time_ = false;
    }
    const std::string text = config::saved_config_text(saved_state(saved_time_remaining_));
    if (text == config_on_disk_) return;
    QString error;
    if (write_config(text, &error)) {
        config_save_error_.clear();
    } else {
        report_save_failure(config_save_error_, error);
    }
}

void TransparentTimerApp::save_schedule_when_changed() {
    const std::string text = schedule::serialize_schedule(schedule_to_save());
    if (text == schedule_on_disk_) return;
    QString error;
    if (remake_schedule_dir(&error) && write_schedule(text, &error)) {
        schedule_save_error_.clear();
    } else {
        report_save_failure(schedule_save_error_, error);
    }
}

void TransparentTimerApp::report_save_failure(QString& last, const QString& error) {
    // Tried again with the next change, and at exit.
    if (error == last) return;
    last = error;
    std::printf("Zelkora: cannot save %s\n", qUtf8Printable(error));
    std::fflush(stdout);
}

// ---- the desktop's checkpoint

void TransparentTimerApp::save_all_files() {
    if (!deps_.config_dir_usable || closing_) return;
    QString error;
    if (!save_config(&error)) std::printf("Zelkora: cannot save %s\n", qUtf8Printable(error));
    if (schedule_store && !(remake_schedule_dir(&error) &&
                            write_schedule(schedule::serialize_schedule(schedule_to_save()), &error)))
        std::printf("Zelkora: cannot save %s\n", qUtf8Printable(error));
    std::fflush(stdout);
}

}  // namespace zelkora
