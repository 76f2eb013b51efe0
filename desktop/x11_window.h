#pragma once

#include <cstdint>
#include <vector>

class QWindow;

namespace zelkora::desktop {

// What an X11 window manager holds of a window, asked of the X server. Off
// X11 (or without a window manager) there is nothing to wait for or ask.

// Waits (at most timeout_ms) until the window manager has let go of the
// window just hidden: it removes WM_STATE or sets it to withdrawn. A window
// shown again before that may be lost to the window manager (icewm then
// leaves it unmapped).
void wait_until_withdrawn(QWindow* window, int timeout_ms);

// WM_STATE as read from the X server: the property's format (0 when it is
// absent), how many values it has, and the first of them (the state: 0
// withdrawn, 1 normal, 3 iconic).
struct WmStateReading {
    std::uint8_t format = 0;
    std::uint32_t length = 0;
    std::uint32_t state = 0;
};

// True while the window manager still holds the window: a normal or iconic
// WM_STATE. Absent and withdrawn both mean it has let go.
bool wm_state_held(const WmStateReading& reading);

// Asks the window manager to keep the shown window above the others.
void ask_to_keep_above(QWindow* window);

// The window types (_NET_WM_WINDOW_TYPE, atoms in order of preference) that
// make a tiling window manager float the window while every other one keeps
// it a normal window: "normal" first, which a stacking window manager (and a
// taskbar) takes as the first type it knows, then "utility", which sway and
// i3 look for anywhere in the list; then the other types the window had.
std::vector<std::uint32_t> floating_window_types(const std::vector<std::uint32_t>& types, std::uint32_t normal,
                                                 std::uint32_t utility);

// Gives the window, before it is mapped, the types above. The toolkit writes
// its own at every change of the window's flags: called before each show.
void ask_to_float(QWindow* window);

}  // namespace zelkora::desktop
