#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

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

// New size after the pointer moved by delta since the last step. Width follows
// the horizontal and height the vertical movement, whichever edge was grabbed.
QSize resized(QSize window, QPoint delta);

// Top-left corner that centres a window of this size on the pointer.
QPoint centred_on(QPoint pointer_global, QSize window);

// ---- size presets

struct PresetGeometry {
    bool framed = false;
    bool full_screen = false;
    std::optional<QRect> rect;  // none for full screen: the toolkit sizes it
    bool show_clock = false;    // "normal" always shows the clock label
};

// "small", "medium", "normal" or "full" on a screen of this size; none for any
// other name.
std::optional<PresetGeometry> preset_geometry(const QString& name, QSize screen);

// ---- opacity cycle

inline constexpr double kOpacityLevels[4] = {0.15, 0.35, 0.65, 1.0};

inline int next_opacity_index(int index) { return (index + 1) % 4; }

}  // namespace zelkora::ui
