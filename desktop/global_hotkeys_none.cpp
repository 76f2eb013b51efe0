// Builds for a platform without global hotkeys.

#include "desktop/global_hotkeys.h"

namespace zelkora::desktop {

std::unique_ptr<GlobalHotkeys> make_global_hotkeys(QString* error) {
    if (error) *error = QStringLiteral("this build of Zelkora has none");
    return nullptr;
}

}  // namespace zelkora::desktop
