#include "app/transparent_timer_app.h"

namespace zelkora {

void TransparentTimerApp::toggle_pause() { engine.toggle_pause(); }
void TransparentTimerApp::stop_timer() { engine.stop_timer(); }
void TransparentTimerApp::update_timer() { engine.update_timer(); }
void TransparentTimerApp::quick_timer(std::int64_t preset_time) {
    // During a run it stands in for the entry's countdown and counts ticks.
    run.countdown_replaced();
    engine.quick_timer(preset_time);
}
void TransparentTimerApp::start_timer(std::optional<std::int64_t> preset_time) { engine.start_timer(preset_time); }
void TransparentTimerApp::reset_timer() { engine.reset_timer(); }
void TransparentTimerApp::counting_down_timer() { engine.counting_down_timer(); }

void TransparentTimerApp::start_timer_on_startup() {
    engine.start_timer_on_startup(settings.default_mode, settings.default_time, settings.last_time_remaining);
}

}  // namespace zelkora
