#include "app/transparent_timer_app.h"
#include "desktop/url_opener.h"
#include "ui/about.h"
#include "ui/key_dispatcher.h"

namespace zelkora {

void TransparentTimerApp::show_current_time_window() {
    // Every request opens one more window; each keeps itself current.
    auto* window = new ui::SyncWindow([this] { return engine.time_remaining; });
    window->on_context_menu = [this](QPoint global) {
        if (hooks.show_context_menu) hooks.show_context_menu(global);
    };
    // Not owned by the main window (it must not stay above it), yet the
    // application-wide keys act in it too, with its own menu keys.
    ui::KeyDispatcher::set_window_scope(window, ui::KeyScope::SyncWindow);
    sync_windows.add(window);
    current_time_window = window;
    current_time_display_label = window->label();
    window->show();
    sync_time_with_main_window();
}

void TransparentTimerApp::sync_time_with_main_window() {
    if (!current_time_window) return;  // closed by the user
    current_time_window->refresh();    // sets the text, arms the next refresh
}

void TransparentTimerApp::show_about(QWidget* from) {
    ui::show_about_box(box_parent(from), now().date().year());
}

void TransparentTimerApp::open_url() {
    const QString url = QString::fromStdString(settings.url_to_open);
    if (deps_.open_browser)
        deps_.open_browser(url);
    else
        desktop::open_in_browser(url);
}

}  // namespace zelkora
