/*
 * Each timer action is passed to the engine, and most then announce the resulting state, with the
 * time shown, to a screen reader; stopping, updating and a plain start stay silent.
 */
#include "app/transparent_timer_app.h"
#include "timer/time_format.h"

namespace zelkora {

void TransparentTimerApp::toggle_pause() {
    engine.toggle_pause();
    // The engine has already flipped its flag here, so the words name the state just entered, not
    // the one left.
    announce(QString::fromUtf8(engine.paused ? "已暂停 %1" : "继续计时 %1").arg(shown_time()));
}
void TransparentTimerApp::stop_timer() { engine.stop_timer(); }
void TransparentTimerApp::update_timer() { engine.update_timer(); }
void TransparentTimerApp::quick_timer(std::int64_t preset_time) {
    // During a run it stands in for the entry's countdown and counts ticks.
    run.countdown_replaced();
    engine.quick_timer(preset_time);
    // The spoken time comes from the preset itself, not from the engine's display.
    announce(QString::fromUtf8("倒计时 %1").arg(QString::fromStdString(display_text(preset_time, false))));
}
void TransparentTimerApp::start_timer(std::optional<std::int64_t> preset_time) { engine.start_timer(preset_time); }
void TransparentTimerApp::reset_timer() {
    engine.reset_timer();
    announce(QString::fromUtf8("默认时间计时 %1").arg(shown_time()));
}
void TransparentTimerApp::counting_down_timer() {
    engine.counting_down_timer();
    announce(QString::fromUtf8("秒表计时 %1").arg(shown_time()));
}

void TransparentTimerApp::start_timer_on_startup() {
    engine.start_timer_on_startup(settings.default_mode, settings.default_time, settings.last_time_remaining);
}

}  // namespace zelkora
