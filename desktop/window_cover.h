#pragma once

#include <QRect>

#include <vector>

class QWidget;

namespace zelkora::desktop {

// True when the rectangles in `above` together hide every pixel of `area`.
bool covered_by(const QRect& area, const std::vector<QRect>& above);

// One window of the stack as the X server describes it: whether it is mapped
// (viewable), whether it can show anything (input-output, not input-only),
// and its outer rectangle.
struct StackedWindow {
    bool mapped = false;
    bool input_output = false;
    QRect rect;
};

// True when nothing of the first window of `stack` can be seen: it is not on
// the screen itself, or the shown windows after it (those stacked above it)
// hide every pixel of it. Windows that are not mapped, or cannot draw, hide
// nothing. An empty stack tells nothing: false.
bool hidden_in_stack(const std::vector<StackedWindow>& stack);

// True when the window system shows nothing of a top-level window: other
// windows hide every pixel of it, or it is not on the screen at all (minimised,
// on another virtual desktop). On X11 and Windows; elsewhere nothing tells,
// and it is false.
bool window_fully_covered(const QWidget* window);

}  // namespace zelkora::desktop
