#pragma once

#include <QRect>

#include <vector>

class QWidget;

namespace zelkora::desktop {

// True when the rectangles in `above` together hide every pixel of `area`.
bool covered_by(const QRect& area, const std::vector<QRect>& above);

// True when the window system shows nothing of a top-level window: other
// windows hide every pixel of it, or it is not on the screen at all (minimised,
// on another virtual desktop). On X11 and Windows; elsewhere nothing tells,
// and it is false.
bool window_fully_covered(const QWidget* window);

}  // namespace zelkora::desktop
