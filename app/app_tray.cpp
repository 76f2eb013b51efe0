// The tray icon and the window it brings back.

#include <QTimer>

#include "app/transparent_timer_app.h"
#include "base/diagnostics.h"
#include "desktop/window_cover.h"
#include "timer/time_format.h"

namespace zelkora {

void TransparentTimerApp::create_tray_icon() {
    if (!deps_.make_tray) return;
    // Each item only queues its operation: it runs on the next turn of the
    // event loop, never inside the tray's own menu handling.
    const auto queued = [this](void (TransparentTimerApp::*operation)()) {
        return [this, operation] { QTimer::singleShot(0, this, [this, operation] { (this->*operation)(); }); };
    };
    desktop::TrayOptions options;
    options.name = QStringLiteral("Zelkora");
    options.title = QStringLiteral("Zelkora");
    options.icon_path = icon_path;
    options.items = {
        // Ctrl+B opens the sync window: 显示 has no key to show.
        {QString::fromUtf8("显示"), queued(&TransparentTimerApp::show_window)},
        {QString::fromUtf8("设置 Ctrl+D"), queued(&TransparentTimerApp::show_settings_window)},
        {QString::fromUtf8("退出 Ctrl+Q"), queued(&TransparentTimerApp::on_close)},
    };
    // A left click brings the window back, as 显示 does.
    options.activate = queued(&TransparentTimerApp::show_window);
    QString error;
    tray_icon = deps_.make_tray(options, &error);
    // Without a tray yet the icon may still be there, waiting for one.
    if (!error.isEmpty()) {
        base::print_line(QStringLiteral("Error creating tray icon: %1").arg(error));
        return;
    }
    tray_tooltip_shown_ = options.title;
    update_tray_tooltip();
}

QString TransparentTimerApp::tray_title() const {
    // Set before the run's countdown starts, so its first redraw has the title.
    if (engine.is_schedule)
        if (const auto index = current_timer_index(); index && !deadline_list[*index].title.empty())
            return QString::fromStdString(deadline_list[*index].title);
    return QStringLiteral("Zelkora");
}

QString TransparentTimerApp::tray_tooltip() const {
    // The stopwatch is a countdown from 0 that turns to overtime at once.
    if (engine.counting_up || engine.initial_time == 0) return QStringLiteral("Zelkora");
    return tray_title() + QString::fromUtf8(" — ") +
           QString::fromStdString(display_text(engine.time_remaining, false));
}

void TransparentTimerApp::update_tray_tooltip() {
    if (!tray_icon) return;
    // Handed on only when it changes: a tray service may repaint or send it
    // on the bus each time.
    const QString text = tray_tooltip();
    if (text == tray_tooltip_shown_) return;
    tray_tooltip_shown_ = text;
    tray_icon->set_tooltip(text);
}

bool TransparentTimerApp::window_out_of_sight() const {
    if (!root->isVisible() || root->isMinimized()) return true;
    return deps_.window_covered ? deps_.window_covered(root) : desktop::window_fully_covered(root);
}

void TransparentTimerApp::notify_time_up() {
    if (!window_out_of_sight()) return;
    const QString title = tray_title();
    const QString text = QString::fromUtf8("时间到");
    // A click on it runs on the next turn of the event loop, as a menu item does.
    auto clicked = [this] { QTimer::singleShot(0, this, [this] { show_window(); }); };
    auto balloon = [this, title, text, clicked] {
        if (tray_icon) tray_icon->show_message(title, text, clicked);
    };
    // The service is asked for only now: nothing of it before the first notice.
    if (!notifier_made_) {
        notifier_made_ = true;
        if (deps_.make_notifier) notifier_ = deps_.make_notifier();
    }
    if (notifier_)
        notifier_->notify(title, text, clicked, balloon);
    else
        balloon();
}

void TransparentTimerApp::show_window() {
    root->setWindowState(root->windowState() & ~Qt::WindowMinimized);
    root->show();
    root->set_framed(true);
    set_window_size(QStringLiteral("normal"));
    // Last: adding the frame re-creates the window, which would undo both.
    root->raise();
    root->activateWindow();
}

}  // namespace zelkora
