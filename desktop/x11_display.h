#pragma once

// The toolkit's own connection to the X server, for the X11 layers.

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace zelkora::desktop::x11 {

// Null when the program does not run on X11 (Wayland, offscreen, Windows).
xcb_connection_t* qt_connection();

// The root window of the connection's first screen.
xcb_window_t first_root(xcb_connection_t* connection);

// A reply or an error of xcb, freed with free().
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

}  // namespace zelkora::desktop::x11
