#include <string_view>

#include "app/transparent_timer_app.h"
#include "base/diagnostics.h"
#include "timer/time_format.h"
#include "ui/cached_text_label.h"

namespace zelkora {

QString TransparentTimerApp::format_time(std::int64_t seconds) {
    return QString::fromStdString(zelkora::format_time(seconds));
}

void TransparentTimerApp::update_time_label() {
    update_tray_tooltip();
    QLabel* label = root->time_label;
    if (!label) return;
    const std::int64_t t = engine.time_remaining;
    const QString text = QString::fromStdString(display_text(t, engine.counting_up));
    if (engine.counting_up) {
        label->setText(text);
        ui::set_colors(label, QString::fromLatin1(overtime_color(t)), label->palette().color(QPalette::Window).name());
        if (has_hours) {
            font_sizes = {kMinuteScales.begin(), kMinuteScales.end()};
            _update_font_state(false);
        }
        return;
    }
    const bool hours = countdown_has_hours(t);
    if (hours && !has_hours) {
        font_sizes = {kHourScales.begin(), kHourScales.end()};
        _update_font_state(true);
    } else if (!hours && has_hours) {
        font_sizes = {kMinuteScales.begin(), kMinuteScales.end()};
        _update_font_state(false);
    }
    label->setText(text);
    ui::set_colors(label, QString::fromStdString(settings.fg_color), QString::fromStdString(settings.bg_color));
}

void TransparentTimerApp::_update_font_state(bool new_state) {
    if (has_hours == new_state) return;
    has_hours = new_state;
    resize_font();
}

int TransparentTimerApp::fitted_points(FontFit& fit, int size, int height) {
    if (fit.size != size || fit.height != height)
        fit = {size, height, ui::CachedTextLabel::fitting_point_size(ui::display_font(size), size, height)};
    return fit.points;
}

void TransparentTimerApp::resize_font() {
    if (!root || !root->time_label) {
        base::print_line(std::string_view("time_label 不存在或已被销毁，无法调整字体大小。"));
        return;
    }
    int size = static_cast<int>(root->width() * font_sizes[current_font_size_index]);
    int clock_size = clock_font_size(size);
    if (show_current_time) {
        // The two labels and the bar share the height: each set of digits
        // follows the width, but no larger than its label lets it be drawn whole.
        size = fitted_points(time_fit_, size, root->time_label->contentsRect().height());
        clock_size = fitted_points(clock_fit_, clock_size, root->current_time_label->contentsRect().height());
    }
    font_size = ui::display_font(size);
    if (root->time_label->font() != font_size) root->time_label->setFont(font_size);
    const QFont clock = ui::display_font(clock_size);
    if (root->current_time_label->font() != clock) root->current_time_label->setFont(clock);
}

void TransparentTimerApp::update_current_time() {
    if (show_current_time)
        root->current_time_label->setText(now().toString(QStringLiteral("HH:mm:ss")));
    // Again a second from now; while the engine runs, on its next tick, so the
    // two labels change in one pass of the event loop and repaint together.
    TickScheduler& scheduler = *deps_.scheduler;
    const std::int64_t now_ms = scheduler.now_ms();
    const std::int64_t next = engine.next_tick_after(now_ms).value_or(now_ms + TimerEngine::kTickMs);
    clock_refresh_ = scheduler.arm(next, [this] { update_current_time(); });
}

}  // namespace zelkora
