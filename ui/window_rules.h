#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

namespace zelkora::ui {

// ---- edge resizing and dragging (positions in main-window pixels)

inline constexpr int kEdgeZone = 5;
inline constexpr int kMinWidth = 30;
inline constexpr int kMinHeight = 20;

enum class EdgeZone {
    None,        // away from the edges: a drag moves the window
    Horizontal,  // left or right edge, corners included: left-right cursor
    Vertical,    // top or bottom edge: up-down cursor
};

enum class DragAction { Move, Resize };

EdgeZone edge_zone(QPoint pos, QSize window);

// The edges a resize from this press point drags (the corners take two).
Qt::Edges resize_edges(QPoint pos, QSize window);

// New size after the pointer moved by delta since the last step. Width follows
// the horizontal and height the vertical movement, whichever edge was grabbed.
QSize resized(QSize window, QPoint delta);

// Top-left corner that centres a window of this size on the pointer.
QPoint centred_on(QPoint pointer_global, QSize window);

// ---- monitors (rectangles in the desktop's pixels)

struct Monitor {
    QRect geometry;   // the whole monitor
    QRect available;  // less the panels and docks on it
};

// The desktop's monitors; an empty list moves nothing.
struct Monitors {
    std::vector<Monitor> list;
    std::size_t primary = 0;
};

// The monitor that holds the point, else the one nearest to it; none when
// there is no monitor.
const Monitor* monitor_at(const Monitors& monitors, QPoint point);

// ---- size presets

struct PresetGeometry {
    bool framed = false;
    bool full_screen = false;
    std::optional<QRect> rect;  // none for full screen: the toolkit sizes it
    bool show_clock = false;    // "normal" always shows the clock label
};

// "small", "medium", "normal" or "full" on a monitor with this geometry; none
// for any other name.
std::optional<PresetGeometry> preset_geometry(const QString& name, QRect monitor);
inline std::optional<PresetGeometry> preset_geometry(const QString& name, QSize screen) {
    return preset_geometry(name, QRect(QPoint(0, 0), screen));
}

// The monitor a preset acts on: the one that holds the window's top-right
// corner for "small" and "medium", its centre for the others.
const Monitor* preset_monitor(const Monitors& monitors, const QString& name, QRect window);

// ---- keeping the window on the monitors (rectangles are the outer ones,
// with the frame when there is one)

// Where a window saved at this position and size opens. The position is kept when the window
// lies on the monitors; otherwise each coordinate that leaves the primary
// monitor is centred on it. The size is clamped to the available area of the
// monitor it opens on, and to the minimum.
QRect startup_geometry(QPoint position, QSize size, const Monitors& monitors);

// Where to bring a window back to after the monitors changed, when no monitor
// shows at least the minimum size of it (as at start-up, on the primary
// monitor); none while it can still be seen.
std::optional<QRect> brought_back(QRect window, const Monitors& monitors);

// The top-left corner that keeps the frame inside the available area of the
// monitor holding its top-left corner, moving it as little as possible.
QPoint frame_inside(QRect frame, const Monitors& monitors);

// ---- opacity cycle

inline constexpr double kOpacityLevels[4] = {0.15, 0.35, 0.65, 1.0};

inline int next_opacity_index(int index) { return (index + 1) % 4; }

}  // namespace zelkora::ui
