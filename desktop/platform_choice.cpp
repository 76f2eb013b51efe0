#include "desktop/platform_choice.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace zelkora::desktop {

SessionEnvironment session_environment() {
    return {qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("XDG_SESSION_TYPE"),
            qEnvironmentVariable("WAYLAND_DISPLAY"), qEnvironmentVariable("DISPLAY")};
}

HostSystem host_system() {
#ifdef Q_OS_WIN
    // Wine's ntdll exports its version; Windows' does not.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr ? HostSystem::Wine
                                                                                     : HostSystem::Windows;
#else
    return HostSystem::Unix;
#endif
}

QString platform_for(const SessionEnvironment& env, HostSystem host) {
    if (!env.qt_qpa_platform.isEmpty()) return {};
    if (host == HostSystem::Wine) return QStringLiteral("windows:fontengine=freetype");
    if (host == HostSystem::Windows) return {};
    const bool wayland_session =
        env.xdg_session_type == QLatin1String("wayland") || !env.wayland_display.isEmpty();
    if (!wayland_session) return {};
    // Without an X server, Wayland itself (the toolkit would try X11 first
    // when the session type does not say Wayland, and fail).
    return env.display.isEmpty() ? QStringLiteral("wayland") : QStringLiteral("xcb");
}

}  // namespace zelkora::desktop
