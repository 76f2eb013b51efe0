// Platforms that do not tell whether a window is hidden by others.

#include "desktop/window_cover.h"

namespace zelkora::desktop {

bool window_fully_covered(const QWidget*) { return false; }

}  // namespace zelkora::desktop
