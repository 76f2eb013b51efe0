#pragma once

#include <QString>

namespace zelkora::desktop {

// What the session's environment says about its display servers.
struct SessionEnvironment {
    QString qt_qpa_platform;   // QT_QPA_PLATFORM: a platform the user chose
    QString xdg_session_type;  // XDG_SESSION_TYPE
    QString wayland_display;   // WAYLAND_DISPLAY
    QString display;           // DISPLAY: an X server (Xwayland, in a Wayland session)
};

// This process's environment.
SessionEnvironment session_environment();

// The platform to ask the toolkit for; empty leaves it its own choice. In a
// Wayland session with an X server at hand the window runs on X11, where it
// can be kept above the others and placed (the compositors of the big
// desktops honour that for X11 windows); a user's own choice stands.
QString platform_for(const SessionEnvironment& env);

// Said once at start when the window runs natively on Wayland.
inline constexpr const char* kNativeWaylandNote =
    "Zelkora runs natively on Wayland: keeping its window above the others and placing it are left to "
    "the compositor";

}  // namespace zelkora::desktop
