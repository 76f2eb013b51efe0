#include "ui/window_rules.h"

#include <algorithm>

namespace zelkora::ui {

EdgeZone edge_zone(QPoint pos, QSize window) {
    const int x = pos.x(), y = pos.y();
    const int w = window.width(), h = window.height();
    if (x <= kEdgeZone || x >= w - kEdgeZone) return EdgeZone::Horizontal;
    if (y <= kEdgeZone || y >= h - kEdgeZone) return EdgeZone::Vertical;
    return EdgeZone::None;
}

QSize resized(QSize window, QPoint delta) {
    return {std::max(window.width() + delta.x(), kMinWidth),
            std::max(window.height() + delta.y(), kMinHeight)};
}

QPoint centred_on(QPoint pointer_global, QSize window) {
    // Halves rounded down, also for odd sizes.
    return pointer_global - QPoint(window.width() / 2, window.height() / 2);
}

std::optional<PresetGeometry> preset_geometry(const QString& name, QSize screen) {
    // Real-valued divisions, then cut toward zero.
    const double sw = screen.width(), sh = screen.height();
    const int top_right_x = static_cast<int>(sw / 4 * 3);
    if (name == QLatin1String("small"))
        return PresetGeometry{false, false, QRect(top_right_x, 0, 100, 33), false};
    if (name == QLatin1String("medium"))
        return PresetGeometry{false, false, QRect(top_right_x, 0, 200, 60), false};
    if (name == QLatin1String("normal")) {
        const int w = 466, h = 300;
        const QRect rect(static_cast<int>(sw / 2 - w / 2.0), static_cast<int>(sh / 2 - h / 2.0), w, h);
        return PresetGeometry{true, false, rect, true};
    }
    if (name == QLatin1String("full")) return PresetGeometry{true, true, std::nullopt, false};
    return std::nullopt;
}

}  // namespace zelkora::ui
