/*
 * Maps a glyph to a built-in resource picture, reads it as raw premultiplied ARGB pixels without a
 * decoder, and reproduces the emoji font's scaled metrics and placement, so a scaled picture
 * stands where and at the size the font would draw it.
 */
#include "ui/glyph_pictures.h"

#include <QResource>
#include <QStringList>
#include <QtMath>

#include <cstring>

#include "desktop/emoji_font.h"

namespace zelkora::ui {

namespace {

// The font's scale, cut down to its fixed-point steps of 1/64.
qreal scale_for(qreal pixel_size) { return static_cast<int>(pixel_size / kGlyphBoxHeight * 64) / 64.0; }

}  // namespace

QString glyph_picture_name(const QString& glyph) {
    QStringList parts;
    // Each code point, a surrogate pair taken as one, in lowercase hexadecimal without leading
    // zeros.
    for (const char32_t c : glyph.toUcs4()) parts << QString::number(c, 16);
    return parts.join(QLatin1Char('-'));
}

// Only an exact match of the family name turns pictures on.
bool glyph_pictures_in_use() { return desktop::emoji_font_family() == QLatin1String("Noto Color Emoji"); }

namespace {
QString resource_path(const QString& glyph) {
    return QStringLiteral(":/glyphs/%1.argb").arg(glyph_picture_name(glyph));
}
}  // namespace

bool has_glyph_picture(const QString& glyph) { return QResource(resource_path(glyph)).isValid(); }

QImage glyph_picture(const QString& glyph) {
    // The bytes are copied into ARGB32 words as they are, which matches their stored byte order
    // only on a little-endian machine.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the pictures are stored little-endian");
    const QResource resource(resource_path(glyph));
    if (!resource.isValid()) return {};
    const QByteArray pixels = resource.uncompressedData();
    // Half the glyph box: 68 x 64 pixels.
    QImage picture(kGlyphBoxWidth / kPictureScaleDivisor, kGlyphBoxHeight / kPictureScaleDivisor,
                   QImage::Format_ARGB32_Premultiplied);
    // A resource of any other length than 68 x 64 x 4 bytes gives a null image instead of a partly
    // filled one.
    if (pixels.size() != picture.sizeInBytes()) return {};
    std::memcpy(picture.bits(), pixels.constData(), static_cast<std::size_t>(pixels.size()));
    return picture;
}

QSize glyph_metrics_size(qreal pixel_size) {
    // At 18.67 px the scale is 9/64; the advance 19.125 rounds to 19, the ascent 14.2 to 14 and
    // the descent 3.8 to 4, so 19 x 18.
    const qreal scale = scale_for(pixel_size);
    return {qRound(kGlyphBoxWidth * scale),
            qRound(kGlyphBoxAscent * scale) + qRound((kGlyphBoxHeight - kGlyphBoxAscent) * scale)};
}

QRect glyph_place(qreal pixel_size, QSize area) {
    const qreal scale = scale_for(pixel_size);
    const qreal advance = kGlyphBoxWidth * scale;
    const qreal height = kGlyphBoxHeight * scale;
    const qreal ascent = kGlyphBoxAscent * scale;
    // The line is centred; the glyph hangs from its baseline, on whole pixels.
    const qreal left = (area.width() - advance) / 2;
    const qreal top = (area.height() - height) / 2;
    // The baseline falls on a whole pixel and the glyph's top sits a whole ascent, rounded up,
    // above it; the left edge is floored.
    return {qFloor(left), qRound(top + ascent) - qCeil(ascent), qRound(advance), qRound(height)};
}

}  // namespace zelkora::ui
