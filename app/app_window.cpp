#include "app/transparent_timer_app.h"

namespace zelkora {

void TransparentTimerApp::create_buttons() {
    root->create_buttons(QString::fromStdString(settings.bg_color), QString::fromStdString(settings.fg_color));
    connect(root->pause_button, &QPushButton::clicked, this, [this] { toggle_pause(); });
    connect(root->reset_button, &QPushButton::clicked, this, [this] { reset_timer(); });
}

void TransparentTimerApp::toggle_current_time() {
    show_current_time = !show_current_time;
    root->set_clock_visible(show_current_time);
}

void TransparentTimerApp::toggle_button_frame() {
    show_button_frame = !show_button_frame;
    root->set_button_bar_visible(show_button_frame);
}

}  // namespace zelkora
