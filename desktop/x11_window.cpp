/*
 * Talks to an X11 window manager through the toolkit's xcb connection. It waits for a hidden
 * window's WM_STATE to be withdrawn, asks the manager to keep a window above, and rewrites the
 * window's type list so tiling managers float it. The pure helpers wm_state_held and
 * floating_window_types are built everywhere. The xcb code is built only with ZELKORA_X11;
 * otherwise the three window calls do nothing. Each call sends all its atom requests before
 * reading any reply, and returns at once when there is no X connection or no window.
 */
#include "desktop/x11_window.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>

#ifdef ZELKORA_X11
#include <cstdint>
#include <cstring>

#include "desktop/x11_display.h"
#endif

namespace zelkora::desktop {

// Format 32 with at least one value is a real WM_STATE; state 0 means withdrawn, so 1 (normal) or
// 3 (iconic) count as held. An absent property reads as format 0 and is not held.
bool wm_state_held(const WmStateReading& reading) {
    return reading.format == 32 && reading.length > 0 && reading.state != 0;
}

// Example: types {DIALOG, NORMAL} with normal N and utility U give {N, U, DIALOG}. Copies of
// normal or utility in the input are dropped, and the other types keep their order.
std::vector<std::uint32_t> floating_window_types(const std::vector<std::uint32_t>& types, std::uint32_t normal,
                                                 std::uint32_t utility) {
    std::vector<std::uint32_t> out{normal, utility};
    for (const std::uint32_t type : types)
        if (type != normal && type != utility) out.push_back(type);
    return out;
}

#ifdef ZELKORA_X11
namespace {

using x11::qt_connection;

// Sends the intern request without waiting. atom_of reads the reply later, so several requests can
// be in flight at once.
xcb_intern_atom_cookie_t ask_atom(xcb_connection_t* c, const char* name) {
    return xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
}

// Blocks for the reply; a failed request gives XCB_ATOM_NONE, which callers treat as missing.
xcb_atom_t atom_of(xcb_connection_t* c, xcb_intern_atom_cookie_t cookie) {
    const x11::Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Reads at most two 32-bit values of WM_STATE typed as WM_STATE. A failed request counts as let
// go, which ends any wait.
bool has_wm_state(xcb_connection_t* c, xcb_window_t window, xcb_atom_t wm_state) {
    const x11::Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, wm_state, wm_state, 0, 2), nullptr));
    if (!reply) return false;
    WmStateReading reading{reply->format, reply->value_len, 0};
    // The first value is read only when the format and length show that one is present.
    if (reading.format == 32 && reading.length > 0)
        reading.state = *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return wm_state_held(reading);
}

}  // namespace

// Polls every 2 ms on the calling thread, blocking it, until WM_STATE is absent or withdrawn or
// timeout_ms has passed. The property is read at least once, even with a timeout of zero or less.
void wait_until_withdrawn(QWindow* window, int timeout_ms) {
    xcb_connection_t* c = qt_connection();
    if (!c || !window) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t wm_state = atom_of(c, ask_atom(c, "WM_STATE"));
    QElapsedTimer waited;
    waited.start();
    while (has_wm_state(c, id, wm_state) && waited.elapsed() < timeout_ms) QThread::msleep(2);
}

void ask_to_keep_above(QWindow* window) {
    xcb_connection_t* c = qt_connection();
    if (!c || !window) return;
    // All three asked for before any answer is awaited: one round trip.
    const xcb_intern_atom_cookie_t state = ask_atom(c, "_NET_WM_STATE");
    const xcb_intern_atom_cookie_t above = ask_atom(c, "_NET_WM_STATE_ABOVE");
    const xcb_intern_atom_cookie_t stays_on_top = ask_atom(c, "_NET_WM_STATE_STAYS_ON_TOP");
    // Zeroed so that unused fields and the last two data words go out as zeros.
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window->winId());
    event.type = atom_of(c, state);
    event.data.data32[0] = 1;  // add
    event.data.data32[1] = atom_of(c, above);
    event.data.data32[2] = atom_of(c, stays_on_top);
    // Sent to the root with the substructure masks, as the window manager listens there for such
    // requests; propagate is off.
    xcb_send_event(c, 0, x11::first_root(c),
                   XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    // Flushed because no reply is awaited that would otherwise push the request out.
    xcb_flush(c);
}

void ask_to_float(QWindow* window) {
    xcb_connection_t* c = qt_connection();
    if (!c || !window) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_intern_atom_cookie_t type_cookie = ask_atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_intern_atom_cookie_t normal_cookie = ask_atom(c, "_NET_WM_WINDOW_TYPE_NORMAL");
    const xcb_intern_atom_cookie_t utility_cookie = ask_atom(c, "_NET_WM_WINDOW_TYPE_UTILITY");
    const xcb_atom_t type = atom_of(c, type_cookie);
    const xcb_atom_t normal = atom_of(c, normal_cookie);
    const xcb_atom_t utility = atom_of(c, utility_cookie);
    // Without all three atoms the list cannot be built, so the window's types are left as they
    // are.
    if (type == XCB_ATOM_NONE || normal == XCB_ATOM_NONE || utility == XCB_ATOM_NONE) return;
    std::vector<std::uint32_t> types;
    // Reads up to 32 atoms of the current list. If the property is absent, types stays empty and
    // the result is just normal and utility.
    const x11::Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, type, XCB_ATOM_ATOM, 0, 32), nullptr));
    if (reply && reply->format == 32) {
        const auto* atoms = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        types.assign(atoms, atoms + reply->value_len);
    }
    const std::vector<std::uint32_t> wanted = floating_window_types(types, normal, utility);
    // An unchanged list is not written again, which saves a write before each show.
    if (wanted == types) return;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, type, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(wanted.size()), wanted.data());
    xcb_flush(c);
}
#else
void wait_until_withdrawn(QWindow*, int) {}
void ask_to_keep_above(QWindow*) {}
void ask_to_float(QWindow*) {}
#endif

}  // namespace zelkora::desktop
