// Schedule runs: which entry the main countdown follows, and how it moves on.
// The run itself lives in schedule::ScheduleRun; this file wires it to the
// windows, the message boxes and standard output.

#include <QPushButton>

#include <cstdio>

#include "app/transparent_timer_app.h"
#include "base/diagnostics.h"
#include "schedule/time_text.h"
#include "ui/schedule_window.h"

namespace zelkora {

schedule::RunHooks TransparentTimerApp::run_hooks() {
    schedule::RunHooks h;
    h.now = [this] { return schedule::seconds_of_day(now().time()); };
    h.wall_ms = [this] { return now().toMSecsSinceEpoch(); };
    h.utc_offset_s = [this] { return static_cast<std::int64_t>(now().offsetFromUtc()); };
    h.refresh = [this] { update_treeview(); };
    h.information = [this](const std::string& text) {
        // The schedule window may be hidden (or never shown): then the box
        // belongs to the timer window.
        dialogs.information(box_parent(deadline_window), QString::fromUtf8("信息"),
                            QString::fromStdString(text));
    };
    h.show_window = [this] { show_deadline_window(); };
    h.update_buttons_state = [this] { update_buttons_state(); };
    h.update_menu_item = [this] { update_menu_item(); };
    h.out = [](const std::string& line) { base::print_line(line); };
    h.err = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    return h;
}

// Called by the four run buttons and the run keys.
void TransparentTimerApp::start_deadline_timer(const QString& mode) {
    // The table, the buttons and the working schedule exist before the run touches them.
    show_deadline_window(false);
    const bool was_running = timer_running;
    run.start_deadline_timer(mode.toStdString());
    // A run that could not start said why in a box; a second press of the
    // start button cancels the run.
    if (timer_running)
        announce_counted_entry("计划计时");
    else if (was_running)
        announce(QString::fromUtf8("计划计时已取消"));
}

void TransparentTimerApp::update_deadline_status() {
    const bool was_running = timer_running;
    run.update_deadline_status();
    // Said together with the time-up of the entry before.
    if (timer_running)
        announce_counted_entry("下一项");
    else if (was_running)
        announce(QString::fromUtf8("计划计时已全部完成"));
}

void TransparentTimerApp::cancel_timer() { run.cancel_timer(); }

void TransparentTimerApp::update_buttons_state() {
    if (!start_button) return;
    const schedule::RunButtons b = run.buttons_state();
    start_button->setText(QString::fromStdString(b.start_label));
    schedule_button->setEnabled(b.schedule_enabled);
    postpone_button->setEnabled(b.postpone_enabled);
    advance_button->setEnabled(b.advance_enabled);
}

void TransparentTimerApp::tick_started(bool chained) {
    run.on_tick(chained, deps_.scheduler->now_ms());
    files_->counting();
}

}  // namespace zelkora
