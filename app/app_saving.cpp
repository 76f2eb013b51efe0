// Saving: the configuration and the schedule, at exit, at the desktop's
// checkpoint, and as you go. FileSaver does the work; here is what it writes.

#include <QRect>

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
    // The settings in force do not take it, so the next opening of the window
    // shows the old one.
    state.default_mode = default_mode_var ? default_mode_var->toStdString() : settings.default_mode;
    state.deadline_timers = settings.deadline_timers;
    state.hotkeys = settings.hotkeys;
    return state;
}

FileSaver::Sources TransparentTimerApp::saving_sources() {
    FileSaver::Sources sources;
    sources.config = [this](std::int64_t time_remaining) { return saved_state(time_remaining); };
    sources.time_remaining = [this] { return engine.time_remaining; };
    // Until the schedule window was built the working schedule never took up
    // the loaded one: the loaded one is written back as it was.
    sources.schedule = [this]() -> const schedule::DeadlineList& {
        return deadline_window ? deadline_list : loaded_deadline_list;
    };
    return sources;
}

bool TransparentTimerApp::save_config(QString* error) {
    return files_->save_config(error) == FileSaver::Outcome::Written;
}

void TransparentTimerApp::config_changed() { files_->config_changed(); }

void TransparentTimerApp::schedule_changed() { files_->schedule_changed(); }

void TransparentTimerApp::save_all_files() { files_->save_all(); }

}  // namespace zelkora
