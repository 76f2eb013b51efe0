/*
 * Decides whether a window is fully hidden by subtracting the rectangles of shown windows above it
 * from its own area as a region; hidden_in_stack builds that list before calling covered_by.
 */
#include "desktop/window_cover.h"

#include <QRegion>
#include <QWidget>

namespace zelkora::desktop {

bool covered_by(const QRect& area, const std::vector<QRect>& above) {
    // An empty area is never reported covered, so a zero-size window never counts as hidden.
    if (area.isEmpty()) return false;
    QRegion shown(area);
    for (const QRect& rect : above) shown -= rect;
    return shown.isEmpty();
}

bool hidden_in_stack(const std::vector<StackedWindow>& stack) {
    if (stack.empty()) return false;
    const auto shown = [](const StackedWindow& window) { return window.mapped && window.input_output; };
    if (!shown(stack.front())) return true;
    std::vector<QRect> above;
    for (auto it = stack.begin() + 1; it != stack.end(); ++it)
        if (shown(*it)) above.push_back(it->rect);
    return covered_by(stack.front().rect, above);
}

}  // namespace zelkora::desktop
