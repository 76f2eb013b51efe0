#include "desktop/platform_choice.h"

#include <QtGlobal>

namespace zelkora::desktop {

SessionEnvironment session_environment() {
    return {qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("XDG_SESSION_TYPE"),
            qEnvironmentVariable("WAYLAND_DISPLAY"), qEnvironmentVariable("DISPLAY")};
}

QString platform_for(const SessionEnvironment& env) {
    if (!env.qt_qpa_platform.isEmpty()) return {};
    const bool wayland_session =
        env.xdg_session_type == QLatin1String("wayland") || !env.wayland_display.isEmpty();
    if (!wayland_session) return {};
    // Without an X server, Wayland itself (the toolkit would try X11 first
    // when the session type does not say Wayland, and fail).
    return env.display.isEmpty() ? QStringLiteral("wayland") : QStringLiteral("xcb");
}

}  // namespace zelkora::desktop
