#pragma once

#include <QFont>
#include <QHash>
#include <QLabel>
#include <QPixmap>

namespace zelkora::ui {

// A centred one-line label for large digits that change every second. Text
// this big is drawn from glyph outlines at every paint; this label keeps each
// character as a picture for the font and colour in use and paints by copying
// pictures, which keeps a ticking display cheap. Anything it cannot do that
// way (other alignments, rich text, characters outside the basic plane) is
// painted by QLabel as usual.
//
// Digits whose colour stands out too little from the label's background
// (below 3:1) are edged with a thin black or white outline, whichever stands
// out more from the digits (timer/digit_contrast.h); their colour stays.
class CachedTextLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // Width of the outline for a font, in pixels: thin, growing with the size.
    static qreal outline_width(const QFont& font);

    // The largest point size, at most `max_points` (and at least 1), at which
    // this label draws digits and colons of `font`'s family and weight whole
    // in a box `height` pixels high, outline included.
    static int fitting_point_size(QFont font, int max_points, int height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QPixmap& glyph(QChar c, const QColor& color, const QColor& outline);

    QString cache_key_;  // font and device pixel ratio the pictures are for
    QHash<quint64, QPixmap> glyphs_;
};

}  // namespace zelkora::ui
