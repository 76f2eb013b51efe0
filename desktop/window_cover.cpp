#include "desktop/window_cover.h"

#include <QRegion>
#include <QWidget>

namespace zelkora::desktop {

bool covered_by(const QRect& area, const std::vector<QRect>& above) {
    if (area.isEmpty()) return false;
    QRegion shown(area);
    for (const QRect& rect : above) shown -= rect;
    return shown.isEmpty();
}

}  // namespace zelkora::desktop
