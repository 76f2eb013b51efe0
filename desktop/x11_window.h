#pragma once

class QWindow;

namespace zelkora::desktop {

// What an X11 window manager holds of a window, asked of the X server. Off
// X11 (or without a window manager) there is nothing to wait for or ask.

// Waits (at most timeout_ms) until the window manager has let go of the
// window just hidden: it removes WM_STATE or sets it to withdrawn. A window
// shown again before that may be lost to the window manager (icewm then
// leaves it unmapped).
void wait_until_withdrawn(QWindow* window, int timeout_ms);

// Asks the window manager to keep the shown window above the others.
void ask_to_keep_above(QWindow* window);

}  // namespace zelkora::desktop
