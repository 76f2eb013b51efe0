// Whether a window is hidden, read from Windows: the visible windows above it
// in the z-order and their places.

#include <QWidget>

#include <windows.h>
// After windows.h, which it needs.
#include <dwmapi.h>

#include "desktop/window_cover.h"

namespace zelkora::desktop {

namespace {
QRect rect_of(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

bool shown(HWND hwnd) {
    if (!IsWindowVisible(hwnd) || IsIconic(hwnd)) return false;
    // Windows of suspended apps are "visible" but cloaked: nothing is drawn.
    BOOL cloaked = FALSE;
    DwmGetWindowAttribute(hwnd, DWMWA_CLOAKED, &cloaked, sizeof cloaked);
    return !cloaked;
}
}  // namespace

bool window_fully_covered(const QWidget* window) {
    if (!window || !window->internalWinId()) return false;
    const HWND ours = reinterpret_cast<HWND>(window->internalWinId());
    if (!shown(ours)) return true;
    std::vector<QRect> above;
    for (HWND h = GetWindow(ours, GW_HWNDPREV); h; h = GetWindow(h, GW_HWNDPREV))
        if (shown(h)) above.push_back(rect_of(h));
    return covered_by(rect_of(ours), above);
}

}  // namespace zelkora::desktop
