/*
 * Chooses the colour emoji font family for the platform at compile time.
 */
#include "desktop/emoji_font.h"

namespace zelkora::desktop {

QString emoji_font_family() {
#ifdef Q_OS_WIN
    return QStringLiteral("Segoe UI Emoji");
#else
    return QStringLiteral("Noto Color Emoji");
#endif
}

}  // namespace zelkora::desktop
