// Whether a window is hidden, read from the X server: the windows stacked
// above its frame among the root's children, and their places.

#include <QWidget>

#include <vector>

#include "desktop/window_cover.h"
#include "desktop/x11_display.h"

namespace zelkora::desktop {

bool window_fully_covered(const QWidget* window) {
    xcb_connection_t* c = x11::qt_connection();
    if (!c || !window || !window->internalWinId()) return false;
    // Climb to the root's child that holds the window: its frame, when the
    // window manager gave it one.
    xcb_window_t top = static_cast<xcb_window_t>(window->internalWinId());
    xcb_window_t root = XCB_NONE;
    for (int depth = 0; depth < 32; ++depth) {
        x11::Reply<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr)};
        if (!tree) return false;
        root = tree->root;
        if (tree->parent == tree->root || tree->parent == XCB_NONE) break;
        top = tree->parent;
    }
    // The root's children, bottom first: ours and those above it.
    x11::Reply<xcb_query_tree_reply_t> stack{xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)};
    if (!stack) return false;
    const xcb_window_t* children = xcb_query_tree_children(stack.get());
    const int count = xcb_query_tree_children_length(stack.get());
    int ours = 0;
    while (ours < count && children[ours] != top) ++ours;
    if (ours == count) return false;

    // Every question first, then every answer: one round trip.
    struct Asked {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
    };
    std::vector<Asked> asked;
    for (int i = ours; i < count; ++i)
        asked.push_back({xcb_get_window_attributes(c, children[i]), xcb_get_geometry(c, children[i])});
    std::vector<StackedWindow> ours_and_above;
    for (const Asked& a : asked) {
        x11::Reply<xcb_get_window_attributes_reply_t> attributes{
            xcb_get_window_attributes_reply(c, a.attributes, nullptr)};
        x11::Reply<xcb_get_geometry_reply_t> geometry{xcb_get_geometry_reply(c, a.geometry, nullptr)};
        StackedWindow window;
        if (attributes && geometry) {
            window.mapped = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            window.input_output = attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
            window.rect = QRect(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                                geometry->height + 2 * geometry->border_width);
        }
        ours_and_above.push_back(window);
    }
    return hidden_in_stack(ours_and_above);
}

}  // namespace zelkora::desktop
