/*
 * Checks platform_for, which picks a Qt platform name from a SessionEnvironment and a HostSystem;
 * an empty result means no platform is forced. The cases read the environment fields in this
 * order: the user's own platform choice, session type, Wayland display, X display. host_system
 * must report Unix on every build but Windows.
 */
#include <gtest/gtest.h>

#include "desktop/platform_choice.h"

namespace zelkora::desktop {
namespace {

TEST(PlatformChoice, X11InAWaylandSessionWithAnXServerUnlessTheUserChose) {
    struct Case {
        const char* what;
        SessionEnvironment env;
        const char* platform;
    } const cases[] = {
        {"Wayland session with Xwayland", {"", "wayland", "wayland-0", ":0"}, "xcb"},
        {"session type only", {"", "wayland", "", ":1"}, "xcb"},
        {"Wayland socket only", {"", "", "wayland-1", ":1"}, "xcb"},
        {"no X server: Wayland", {"", "wayland", "wayland-0", ""}, "wayland"},
        {"socket without X server or type", {"", "", "wayland-0", ""}, "wayland"},
        {"the user's Wayland stands", {"wayland", "wayland", "wayland-0", ":0"}, ""},
        {"the user's X11 stands", {"xcb", "wayland", "wayland-0", ":0"}, ""},
        {"the user's offscreen stands", {"offscreen", "", "", ""}, ""},
        {"X11 session", {"", "x11", "", ":0"}, ""},
        {"tty or unknown", {"", "tty", "", ""}, ""},
        {"nothing at all", {"", "", "", ""}, ""},
    };
    // On Unix, a Wayland session type or socket together with an X display gives "xcb", and
    // Wayland without an X display gives "wayland". A set first field, or no sign of Wayland at
    // all, gives an empty result.
    for (const auto& c : cases)
        EXPECT_EQ(platform_for(c.env, HostSystem::Unix), QString::fromLatin1(c.platform)) << c.what;
}

// Windows has no X11 or Wayland, whatever the variables say (Wine passes the
// host's on); under Wine the fonts go through FreeType; a user's choice stands.
TEST(PlatformChoice, WindowsItsOwnFreeTypeFontsUnderWine) {
    struct Case {
        const char* what;
        SessionEnvironment env;
        HostSystem host;
        const char* platform;
    } const cases[] = {
        {"Windows", {"", "", "", ""}, HostSystem::Windows, ""},
        {"Windows with Wayland variables", {"", "wayland", "wayland-0", ":0"}, HostSystem::Windows, ""},
        {"Wine", {"", "", "", ":0"}, HostSystem::Wine, "windows:fontengine=freetype"},
        {"Wine in a Wayland session", {"", "wayland", "wayland-0", ":0"}, HostSystem::Wine,
         "windows:fontengine=freetype"},
        {"the user's choice under Wine", {"windows", "", "", ":0"}, HostSystem::Wine, ""},
    };
    // Windows ignores every variable. Wine, with or without Wayland signs, gets the windows
    // platform with FreeType fonts unless the first field is already set.
    for (const auto& c : cases) EXPECT_EQ(platform_for(c.env, c.host), QString::fromLatin1(c.platform)) << c.what;
}

TEST(PlatformChoice, ThisBuildKnowsItsSystem) {
#ifdef Q_OS_WIN
    // A Windows build may be running natively or under Wine, so only Unix is ruled out.
    EXPECT_NE(host_system(), HostSystem::Unix);
#else
    EXPECT_EQ(host_system(), HostSystem::Unix);
#endif
}

}  // namespace
}  // namespace zelkora::desktop
