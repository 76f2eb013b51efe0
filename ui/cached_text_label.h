#pragma once

#include <QFont>
#include <QHash>
#include "ui/focusable_label.h"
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
// (below 3:1) are edged with a black or white outline, whichever stands out
// more from the digits, thin where their fill still shows and thick where it
// barely does (timer/digit_contrast.h); their colour stays.
class CachedTextLabel : public FocusableLabel {
    Q_OBJECT
public:
    using FocusableLabel::FocusableLabel;

    // Width of an outline outside the digits' edge, in pixels, for a font
    // and a share of its pixel size (timer/digit_contrast.h): at least one
    // pixel, none for a share of 0.
    static qreal outline_width(const QFont& font, double share);
    // The share of the outline this label draws digits of `text` colour with
    // on `background`.
    static double outline_share(const QColor& text, const QColor& background);

    // The largest point size, at most `max_points` (and at least 1), at which
    // this label draws digits and colons of `font`'s family and weight whole
    // in a box `height` pixels high, with an outline of `outline_share`.
    static int fitting_point_size(QFont font, int max_points, int height, double outline_share);

    // A label whose size policy ignores its hints both ways (the window's
    // layout gives it what is left) answers them without its font, which a
    // layout before the window's first frame would otherwise load for nothing.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Given the focus (a Tab stop), it shows the keyboard focus marker
    // along its edges (ui/focus_marker.h).
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void paint_text(QPaintEvent* event);
    // A character's picture: only the part of its box its ink (and outline)
    // covers, and where that part lies in the box.
    struct Glyph {
        QPixmap picture;
        QPoint offset;
    };
    const Glyph& glyph(QChar c, const QColor& color, const QColor& outline, double share);

    QString cache_key_;  // font and device pixel ratio the pictures are for
    QHash<quint64, Glyph> glyphs_;
};

}  // namespace zelkora::ui
