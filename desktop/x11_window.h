#pragma once

#include <cstdint>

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

}  // namespace zelkora::desktop
