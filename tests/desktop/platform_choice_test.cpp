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
    for (const auto& c : cases) EXPECT_EQ(platform_for(c.env), QString::fromLatin1(c.platform)) << c.what;
}

}  // namespace
}  // namespace zelkora::desktop
