#include <algorithm>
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
    ui::CachedTextLabel* label = root->time_label;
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
        refit_for_colours();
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
    refit_for_colours();
}

void TransparentTimerApp::_update_font_state(bool new_state) {
    if (has_hours == new_state) return;
    has_hours = new_state;
    resize_font();
}

int TransparentTimerApp::fitted_points(FontFit& fit, int size, int height, double share) {
    if (fit.size != size || fit.height != height || fit.share != share)
        fit = {size, height, share,
               ui::CachedTextLabel::fitting_point_size(ui::display_font(size), size, height, share)};
    return fit.points;
}

double TransparentTimerApp::display_outline_share() const {
    const QColor bg(QString::fromStdString(settings.bg_color));
    if (!engine.counting_up)
        return ui::CachedTextLabel::outline_share(QColor(QString::fromStdString(settings.fg_color)), bg);
    // Counting up, the colour changes every second: the font fits the wider
    // of the two outlines, so that it keeps its size.
    return std::max(ui::CachedTextLabel::outline_share(QColor(QString::fromLatin1(overtime_color(1))), bg),
                    ui::CachedTextLabel::outline_share(QColor(QString::fromLatin1(overtime_color(2))), bg));
}

void TransparentTimerApp::refit_for_colours() {
    if (root->time_label && root->time_label->isVisible() && display_outline_share() != time_fit_.share)
        resize_font();
}

void TransparentTimerApp::resize_font() {
    if (!root || !root->time_label) {
        base::print_line(std::string_view("time_label 不存在或已被销毁，无法调整字体大小。"));
        return;
    }
    int size = static_cast<int>(root->width() * font_sizes[current_font_size_index]);
    int clock_size = clock_font_size(size);
    // Each set of digits follows the width, but no larger than its label lets
    // it be drawn whole, outline included: the height left beside the bar and
    // the clock can be the smaller measure (the small and medium sizes).
    // (Until the window is first shown its labels have no boxes of their own;
    // once shown, a change of the bar or the clock is laid out first.)
    if (root->time_label->isVisible()) {
        root->lay_out_now();
        size = fitted_points(time_fit_, size, root->time_label->contentsRect().height(), display_outline_share());
    }
    if (show_current_time) {
        const QString bg = QString::fromStdString(settings.bg_color);
        const double clock_share =
            ui::CachedTextLabel::outline_share(QColor(QString::fromStdString(settings.fg_color)), QColor(bg));
        clock_size = fitted_points(clock_fit_, clock_size, root->current_time_label->contentsRect().height(),
                                   clock_share);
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
