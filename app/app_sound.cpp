#include <QFileInfo>

#include "app/transparent_timer_app.h"

namespace zelkora {

void TransparentTimerApp::play_alert_sound() {
    if (QFileInfo(alert_sound_file).isFile())
        _play_sound(alert_sound_file);
    else
        root->show_error_label();
}

void TransparentTimerApp::play_time_up_sound() {
    if (QFileInfo(time_up_sound_file).isFile())
        _play_sound(time_up_sound_file);
    else
        root->show_error_label();
}

void TransparentTimerApp::_play_sound(const QString& sound_file) {
    if (deps_.sound) deps_.sound->play_file(sound_file);
}

}  // namespace zelkora
