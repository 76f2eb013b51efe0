#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace zelkora::desktop {

// Notices through the desktop's own notification service (the freedesktop
// Notifications interface on the session bus), with or without a tray.
class Notifier {
public:
    virtual ~Notifier() = default;
    // Shows a notice in place of the one shown last, when that one is still
    // on the screen. A click on it (its default action) calls `clicked` on the
    // GUI thread. Where no service takes it (none runs, or it refuses), calls
    // `unavailable` instead, perhaps later: the caller shows it another way.
    virtual void notify(const QString& title, const QString& text, std::function<void()> clicked,
                        std::function<void()> unavailable) = 0;
};

// Makes the notifier of the platform. Nothing where the platform has no such
// service (Windows, macOS: the tray's own balloon serves there). It is meant
// to be made when the first notice is due: it connects to the session bus.
std::unique_ptr<Notifier> make_desktop_notifier();

}  // namespace zelkora::desktop
