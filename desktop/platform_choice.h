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

// The system this build runs on: Wine counts apart, as its font system
// differs from Windows' own.
enum class HostSystem { Unix, Windows, Wine };
HostSystem host_system();

// The platform to ask the toolkit for; empty leaves it its own choice. In a
// Wayland session with an X server at hand the window runs on X11, where it
// can be kept above the others and placed (the compositors of the big
// desktops honour that for X11 windows); a user's own choice stands. On
// Windows the session's Unix variables mean nothing; under Wine the fonts are
// drawn with FreeType: Wine hands the host's fonts to Windows programs, and
// the toolkit's Windows font engine crashes on a bitmap colour font (Noto
// Color Emoji) that Wine's GDI cannot measure.
QString platform_for(const SessionEnvironment& env, HostSystem host = host_system());

// Said once at start when the window runs natively on Wayland.
inline constexpr const char* kNativeWaylandNote =
    "Zelkora runs natively on Wayland: keeping its window above the others and placing it are left to "
    "the compositor";

}  // namespace zelkora::desktop
