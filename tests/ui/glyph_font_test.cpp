#include <gtest/gtest.h>

#include <QFont>
#include <QStringList>

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cmath>

#include "ui/glyph_button.h"
#include "ui/glyph_pictures.h"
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

// The bar's glyphs are drawn from built-in pictures of the font's glyphs. A
// button with a picture must take the room the font would give it and draw
// nearly what the font draws, at any size; without the font installed there
// is nothing to compare with.
class GlyphPictures : public ::testing::TestWithParam<const char*> {};

bool emoji_font_installed() {
    QFont font;
    font.setFamilies({QStringLiteral("Noto Color Emoji")});
    return QFontInfo(font).family() == QLatin1String("Noto Color Emoji");
}

// The mean difference of two images' colour channels, 0 to 255.
double mean_difference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

TEST_P(GlyphPictures, TakeTheFontsRoomAndLookAsItDraws) {
    if (!glyph_pictures_in_use() || !emoji_font_installed()) GTEST_SKIP() << "no Noto Color Emoji here";
    const QString glyph = QString::fromUtf8(GetParam());
    ASSERT_FALSE(glyph_picture(glyph).isNull()) << glyph_picture_name(glyph).toStdString();
    for (const int points : {9, 12, 14, 18, 28}) {
        SCOPED_TRACE(points);
        const QFont font = glyph_font(points);
        GlyphButton button(glyph);
        button.setFont(font);
        const QFontMetrics fm(font);
        EXPECT_EQ(button.sizeHint(), QSize(fm.horizontalAdvance(glyph) + 4, fm.height()));
        button.resize(button.sizeHint() + QSize(6, 4));
        // What the button drew from the font, centred on a white ground.
        QImage from_font(button.size(), QImage::Format_ARGB32_Premultiplied);
        from_font.fill(Qt::white);
        {
            QPainter p(&from_font);
            p.setFont(font);
            // (Shaped with its variation selector, the font draws the glyph
            // a few pixels low: the picture is the glyph itself.)
            p.drawText(from_font.rect(), Qt::AlignCenter, QString(glyph).remove(QChar(0xFE0F)));
        }
        QImage from_picture(button.size(), QImage::Format_ARGB32_Premultiplied);
        from_picture.fill(Qt::white);
        button.set_colors(QStringLiteral("white"), QStringLiteral("black"));
        button.render(&from_picture);
        EXPECT_LT(mean_difference(from_picture, from_font), 3.0);
    }
}

INSTANTIATE_TEST_SUITE_P(BarGlyphs, GlyphPictures, ::testing::ValuesIn(kPictureGlyphs));

TEST(GlyphPictureNames, AGlyphWithoutAPictureHasNone) {
    EXPECT_TRUE(glyph_picture(QStringLiteral("A")).isNull());
    EXPECT_EQ(glyph_picture_name(QString::fromUtf8("\u2699\uFE0F")), QStringLiteral("2699-fe0f"));
}

}  // namespace
}  // namespace zelkora::ui
