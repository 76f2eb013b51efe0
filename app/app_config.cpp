#include <QColor>
#include <QFileInfo>
#include <QScreen>

#include "app/transparent_timer_app.h"

namespace zelkora {

namespace {
bool file_exists(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).isFile();
}

// A colour the toolkit cannot read takes its key's default. Only the drawn
// colours are checked: alert_fg_color is carried through unchanged.
void keep_valid_color(std::string& value, const std::string& fallback) {
    if (!QColor::isValidColorName(QString::fromStdString(value))) value = fallback;
}
}  // namespace

config::ScreenSize TransparentTimerApp::screen_size() const {
    QScreen* screen = root->screen();
    if (!screen) return {};
    const QRect geometry = screen->geometry();
    return {geometry.width(), geometry.height(), geometry.x(), geometry.y()};
}

void TransparentTimerApp::load_config() {
    settings = files_->load_config(screen_size(), file_exists);
    const config::Settings defaults;
    // The saved place, checked against the monitors there are now.
    const QRect opened =
        ui::startup_geometry({settings.window_x, settings.window_y},
                             {settings.window_width, settings.window_height}, ui::desktop_monitors());
    settings.window_x = opened.x();
    settings.window_y = opened.y();
    settings.window_width = settings.default_width = opened.width();
    settings.window_height = settings.default_height = opened.height();
    keep_valid_color(settings.bg_color, defaults.bg_color);
    keep_valid_color(settings.fg_color, defaults.fg_color);
}

void TransparentTimerApp::create_default_config() {
    settings = files_->create_default_config(screen_size(), file_exists);
}

void TransparentTimerApp::restore_defaults_file_side() {
    const auto hotkeys = settings.hotkeys;
    settings = files_->restore_defaults(screen_size(), file_exists);
    // The fresh file has no hotkeys: the keys held so far are given back.
    if (settings.hotkeys != hotkeys) register_hotkeys();
}

}  // namespace zelkora
