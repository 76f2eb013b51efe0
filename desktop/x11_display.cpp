/*
 * Reaches the X server through the toolkit's own xcb connection, taken from the application's X11
 * native interface, and reads the first screen's root from the connection setup.
 */
#include "desktop/x11_display.h"

#include <QGuiApplication>

namespace zelkora::desktop::x11 {

xcb_connection_t* qt_connection() {
    auto* app = qGuiApp;
    if (!app) return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t first_root(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

}  // namespace zelkora::desktop::x11
