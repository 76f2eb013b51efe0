#include <QFileInfo>

#include "app/transparent_timer_app.h"
#include "base/diagnostics.h"

namespace zelkora {

void TransparentTimerApp::play_alert_sound() {
    if (QFileInfo(alert_sound_file).isFile())
        _play_sound(alert_sound_file);
    else
        root->show_error_label();
}

void TransparentTimerApp::play_time_up_sound() {
    notify_time_up();  // for a user who cannot see the window
    // ... or who cannot see at all, and may hear no sound.
    const QString title = counted_entry_title();
    announce(title.isEmpty() ? QString::fromUtf8("时间到") : QString::fromUtf8("时间到：%1").arg(title));
    if (QFileInfo(time_up_sound_file).isFile())
        _play_sound(time_up_sound_file);
    else
        root->show_error_label();
}

void TransparentTimerApp::_play_sound(const QString& sound_file) {
    if (pointer_filter)
        pointer_filter->install_press_once([this] {
            if (deps_.sound) deps_.sound->stop_all();
        });
    if (!deps_.sound) return;
    QString error;
    if (!deps_.sound->play_file(sound_file, &error)) {
        // The file is there but cannot be played: same sign as a missing one,
        // and the tick that called us goes on.
        root->show_error_label();
        base::print_line(QString::fromUtf8("无法播放提示音 %1: %2").arg(sound_file, error));
    }
}

bool TransparentTimerApp::stop_on_click_installed() const {
    return pointer_filter && pointer_filter->has_press_once();
}

void TransparentTimerApp::toggle_preview(bool& playing, const QString& sound_file) {
    if (deps_.sound) {
        if (playing)
            deps_.sound->stop_all();
        else
            deps_.sound->play_preview(sound_file);
    }
    playing = !playing;
}

void TransparentTimerApp::toggle_alert_sound() { toggle_preview(alert_sound_playing, alert_sound_file); }

void TransparentTimerApp::toggle_time_up_sound() { toggle_preview(time_up_sound_playing, time_up_sound_file); }

}  // namespace zelkora
