#include <gtest/gtest.h>

#include <QFont>
#include <QStringList>

#include "ui/main_window.h"

namespace zelkora::ui {
namespace {

// The glyphs ask for the system's own colour emoji font first, then the
// buttons' "Helvetica". On Windows that is Segoe UI Emoji: a colour font the
// user added (such as Noto Color Emoji) is one the system's text engine may
// fail to measure, and the window is measured at every start.
TEST(GlyphFont, TheSystemsColourEmojiFamilyThenHelvetica) {
#ifdef Q_OS_WIN
    const QString emoji = QStringLiteral("Segoe UI Emoji");
#else
    const QString emoji = QStringLiteral("Noto Color Emoji");
#endif
    const QFont font = glyph_font(14);
    EXPECT_EQ(font.families(), (QStringList{emoji, QStringLiteral("Helvetica")}));
    EXPECT_EQ(font.pointSize(), 14);
}

}  // namespace
}  // namespace zelkora::ui
