#include "desktop/x11_window.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>

#ifdef ZELKORA_X11
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "desktop/x11_display.h"
#endif

namespace zelkora::desktop {

#ifdef ZELKORA_X11
namespace {

using x11::qt_connection;

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return result;
}

// WM_STATE's state: 0 withdrawn, 1 normal, 3 iconic; none when absent.
bool has_wm_state(xcb_connection_t* c, xcb_window_t window, xcb_atom_t wm_state) {
    auto* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, wm_state, wm_state, 0, 2), nullptr);
    bool held = false;
    if (reply && reply->value_len > 0 && reply->format == 32)
        held = *static_cast<const uint32_t*>(xcb_get_property_value(reply)) != 0;
    std::free(reply);
    return held;
}

}  // namespace

void wait_until_withdrawn(QWindow* window, int timeout_ms) {
    xcb_connection_t* c = qt_connection();
    if (!c || !window) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t wm_state = atom(c, "WM_STATE");
    QElapsedTimer waited;
    waited.start();
    while (has_wm_state(c, id, wm_state) && waited.elapsed() < timeout_ms) QThread::msleep(2);
}

void ask_to_keep_above(QWindow* window) {
    xcb_connection_t* c = qt_connection();
    if (!c || !window) return;
        xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window->winId());
    event.type = atom(c, "_NET_WM_STATE");
    event.data.data32[0] = 1;  // add
    event.data.data32[1] = atom(c, "_NET_WM_STATE_ABOVE");
    event.data.data32[2] = atom(c, "_NET_WM_STATE_STAYS_ON_TOP");
    xcb_send_event(c, 0, x11::first_root(c), XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}
#else
void wait_until_withdrawn(QWindow*, int) {}
void ask_to_keep_above(QWindow*) {}
#endif

}  // namespace zelkora::desktop
