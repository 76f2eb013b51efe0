/*
 * Provides geometry rules for the timer window. They cover which edges a pointer is near for
 * resizing, growing a size down to minimums, centring on the pointer, preset sizes and places, and
 * placing a window on the monitors at start-up or bringing it back onto them. A point is matched
 * to the nearest monitor rectangle, so any point maps to some monitor when the list is not empty.
 * startup_geometry is the shared fallback: brought_back calls it for a window with too little left
 * on any monitor.
 */
#include "ui/window_rules.h"

#include <QRegion>

#include <algorithm>
#include <cstdint>

namespace zelkora::ui {

Qt::Edges resize_edges(QPoint pos, QSize window) {
    Qt::Edges edges;
    // Each axis gives at most one edge, and left and top are tested first. In a window narrower
    // than twice kEdgeZone, a point near both sides counts as left. A corner yields two edges.
    if (pos.x() <= kEdgeZone)
        edges |= Qt::LeftEdge;
    else if (pos.x() >= window.width() - kEdgeZone)
        edges |= Qt::RightEdge;
    if (pos.y() <= kEdgeZone)
        edges |= Qt::TopEdge;
    else if (pos.y() >= window.height() - kEdgeZone)
        edges |= Qt::BottomEdge;
    return edges;
}

EdgeZone edge_zone(QPoint pos, QSize window) {
    const Qt::Edges edges = resize_edges(pos, window);
    // Corners count as horizontal, because left and right are tested first.
    if (edges & (Qt::LeftEdge | Qt::RightEdge)) return EdgeZone::Horizontal;
    if (edges & (Qt::TopEdge | Qt::BottomEdge)) return EdgeZone::Vertical;
    return EdgeZone::None;
}

QSize resized(QSize window, QPoint delta) {
    // The delta is added, then each side is floored at its minimum, so shrinking past kMinWidth
    // stops at kMinWidth.
    return {std::max(window.width() + delta.x(), kMinWidth),
            std::max(window.height() + delta.y(), kMinHeight)};
}

QPoint centred_on(QPoint pointer_global, QSize window) {
    // Halves rounded down, also for odd sizes.
    return pointer_global - QPoint(window.width() / 2, window.height() / 2);
}

namespace {

// Half of a length, rounded down also when it is negative.
int floor_half(int length) { return length >= 0 ? length / 2 : -((1 - length) / 2); }

std::int64_t squared_distance(QPoint p, const QRect& r) {
    // Each gap is zero when the point lies within the rectangle along that axis. Squaring in 64
    // bits keeps large gaps from overflowing.
    const std::int64_t dx = p.x() < r.left() ? r.left() - p.x() : p.x() > r.right() ? p.x() - r.right() : 0;
    const std::int64_t dy = p.y() < r.top() ? r.top() - p.y() : p.y() > r.bottom() ? p.y() - r.bottom() : 0;
    return dx * dx + dy * dy;
}

// Every pixel of the window is on some monitor.
bool on_the_monitors(const QRect& window, const Monitors& monitors) {
    // An empty window never counts as being on the monitors.
    if (window.isEmpty()) return false;
    QRegion outside(window);
    // Each monitor's area is subtracted; whatever remains is the part of the window on no monitor.
    for (const Monitor& monitor : monitors.list) outside -= monitor.geometry;
    return outside.isEmpty();
}

const Monitor& primary_of(const Monitors& monitors) {
    // A primary index past the end falls back to the last monitor. The list must not be empty.
    return monitors.list[std::min(monitors.primary, monitors.list.size() - 1)];
}

// Each side is raised to its minimum separately.
QSize at_least_minimum(QSize size) { return size.expandedTo(QSize(kMinWidth, kMinHeight)); }

}  // namespace

const Monitor* monitor_at(const Monitors& monitors, QPoint point) {
    const Monitor* nearest = nullptr;
    std::int64_t nearest_distance = 0;
    for (const Monitor& monitor : monitors.list) {
        const std::int64_t distance = squared_distance(point, monitor.geometry);
        // Strict less-than keeps the earlier monitor on ties, for example a point inside two
        // overlapping monitors. An empty list gives null.
        if (!nearest || distance < nearest_distance) {
            nearest = &monitor;
            nearest_distance = distance;
        }
    }
    return nearest;
}

std::optional<PresetGeometry> preset_geometry(const QString& name, QRect monitor) {
    // Real-valued divisions, then cut toward zero.
    const double mw = monitor.width(), mh = monitor.height();
    // Three quarters across the top edge. For example, on a monitor 1920 wide starting at x 0,
    // this is x 1440.
    const QPoint top_right(monitor.x() + static_cast<int>(mw / 4 * 3), monitor.y());
    if (name == QLatin1String("small"))
        return PresetGeometry{false, false, QRect(top_right, QSize(100, 33)), false};
    if (name == QLatin1String("medium"))
        return PresetGeometry{false, false, QRect(top_right, QSize(200, 60)), false};
    if (name == QLatin1String("normal")) {
        const int w = 466, h = 300;
        // Centred on the monitor. For example, on 1920x1080 this gives (960 - 233, 540 - 150),
        // which is (727, 390).
        const QRect rect(monitor.x() + static_cast<int>(mw / 2 - w / 2.0),
                         monitor.y() + static_cast<int>(mh / 2 - h / 2.0), w, h);
        return PresetGeometry{true, false, rect, true};
    }
    if (name == QLatin1String("full")) return PresetGeometry{true, true, std::nullopt, false};
    // Any other name gives no preset.
    return std::nullopt;
}

const Monitor* preset_monitor(const Monitors& monitors, const QString& name, QRect window) {
    const bool top_right = name == QLatin1String("small") || name == QLatin1String("medium");
    // Small and medium are anchored at the top-right, so the monitor nearest that corner counts.
    // The other presets use the window's centre.
    return monitor_at(monitors, top_right ? window.topRight() : window.center());
}

QRect startup_geometry(QPoint position, QSize size, const Monitors& monitors) {
    // Far beyond any desktop, and no sum below overflows.
    constexpr int kFar = 1 << 28;
    // Position and size are both kept within 2^28, so the sum of x and width still fits in an int.
    const QPoint pos(std::clamp(position.x(), -kFar, kFar), std::clamp(position.y(), -kFar, kFar));
    const QRect window(pos, at_least_minimum(size.boundedTo(QSize(kFar, kFar))));
    // With no monitors, the only changes are the clamps and the minimum size.
    if (monitors.list.empty()) return window;
    if (on_the_monitors(window, monitors)) {
        const Monitor* holder = monitor_at(monitors, window.center());
        // A window fully on the monitors keeps its position. It is shrunk to the available size of
        // the monitor holding its centre, but not below the minimum.
        return QRect(pos, at_least_minimum(window.size().boundedTo(holder->available.size())));
    }
    const Monitor& primary = primary_of(monitors);
    // Otherwise it goes to the primary monitor and is fitted to that monitor's available size.
    const QSize fitted = at_least_minimum(window.size().boundedTo(primary.available.size()));
    // Each coordinate on its own: kept while the window stays on the monitor
    // along it, else centred.
    const auto along = [](int pos, int start, int length, int size) {
        // For example, with g.x 0, width 1920 and size 466, pos 2000 is past 1454, so it becomes 0
        // + 727 = 727, while pos 100 is kept. Centring uses the full geometry, not the available
        // area.
        return pos < start || pos > start + length - size ? start + floor_half(length - size) : pos;
    };
    const QRect& g = primary.geometry;
    return QRect(along(pos.x(), g.x(), g.width(), fitted.width()),
                 along(pos.y(), g.y(), g.height(), fitted.height()), fitted.width(), fitted.height());
}

std::optional<QRect> brought_back(QRect window, const Monitors& monitors) {
    if (monitors.list.empty()) return std::nullopt;
    for (const Monitor& monitor : monitors.list) {
        const QRect seen = window & monitor.geometry;
        // If the window shows at least the minimum size on any one monitor, it is left where it
        // is.
        if (seen.width() >= kMinWidth && seen.height() >= kMinHeight) return std::nullopt;
    }
    return startup_geometry(window.topLeft(), window.size(), monitors);
}

QPoint frame_inside(QRect frame, const Monitors& monitors) {
    // The frame's monitor is chosen by its top-left corner. With no monitors, the frame stays
    // where it is.
    const Monitor* monitor = monitor_at(monitors, frame.topLeft());
    if (!monitor) return frame.topLeft();
    const QRect& area = monitor->available;
    // The far edges first, so that a frame larger than the area keeps its
    // top-left corner on it.
    const auto along = [](int pos, int start, int length, int size) {
        // For example, with an area from x 0 and width 1920 and a frame 2000 wide, the min gives
        // at most -80 and the max lifts it to 0.
        return std::max(std::min(pos, start + length - size), start);
    };
    return {along(frame.x(), area.x(), area.width(), frame.width()),
            along(frame.y(), area.y(), area.height(), frame.height())};
}

}  // namespace zelkora::ui
