#pragma once
// Pictures of the button bar's colour glyphs, drawn once from the colour-emoji
// font (resources/glyphs) and built into the program. Drawing such a glyph
// from the font means loading a 10 MB font and decoding a large bitmap per
// glyph, several times over for its size and its picture; the window's first
// frame waited for that. A picture gives the same image at the font's size
// and metrics, without the font.
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace zelkora::ui {

// The glyphs that have a picture: the bar's buttons.
inline constexpr const char* kPictureGlyphs[] = {
    "\u2699\uFE0F", "\u23F8\uFE0F", "\u25B6\uFE0F", "\U0001F504", "\U0001F533", "\U0001F532",
    "\U0001F506",   "\U0001F3A8",   "\u23F0",       "\U0001F4C5", "\U0001F310",
};

// The colour-emoji font's glyph box (its advance by its height) in its one
// bitmap size, and its ascent there; the font is drawn at other sizes by
// scaling that bitmap by the requested pixel size over the box's height, in
// steps of 1/64.
inline constexpr int kGlyphBoxWidth = 136;
inline constexpr int kGlyphBoxHeight = 128;
inline constexpr int kGlyphBoxAscent = 101;
// The pictures are stored at half the bitmap size, as the program holds them
// (premultiplied ARGB), so that reading one needs no image decoder.
inline constexpr int kPictureScaleDivisor = 2;

// The picture's resource name for a glyph: its code points in hexadecimal,
// joined by '-' ("2699-fe0f").
QString glyph_picture_name(const QString& glyph);

// True where the bar draws pictures (where the system's colour-emoji font is
// the one they were drawn from).
bool glyph_pictures_in_use();

// Whether the glyph has a picture (without reading it).
bool has_glyph_picture(const QString& glyph);
// The glyph's picture, or a null image when it has none.
QImage glyph_picture(const QString& glyph);

// The whole-pixel size the toolkit's font metrics report for one glyph at
// a font pixel size: its rounded advance, and its rounded ascent plus
// rounded descent.
QSize glyph_metrics_size(qreal pixel_size);

// Where, in an area of this size, the font draws the glyph when it centres
// it: the picture's place and size in whole pixels (all in device pixels,
// the pixel size too).
QRect glyph_place(qreal pixel_size, QSize area);

}  // namespace zelkora::ui
