// The tray icon and the window it brings back.

#include <QTimer>

#include <cstdio>

#include "app/transparent_timer_app.h"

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
        {QString::fromUtf8("显示 Ctrl+B"), queued(&TransparentTimerApp::show_window)},
        {QString::fromUtf8("设置 Ctrl+D"), queued(&TransparentTimerApp::show_settings_window)},
        {QString::fromUtf8("退出 Ctrl+Q"), queued(&TransparentTimerApp::on_close)},
    };
    QString error;
    tray_icon = deps_.make_tray(options, &error);
    // Without a tray yet the icon may still be there, waiting for one.
    if (!error.isEmpty()) {
        std::printf("Error creating tray icon: %s\n", qUtf8Printable(error));
        std::fflush(stdout);
    }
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
