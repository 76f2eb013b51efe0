#pragma once

#include <QPixmap>
#include <QPushButton>

#include "ui/accessibility.h"

namespace zelkora::ui {

// A borderless button that shows one glyph on a flat background: no bevel, no
// hover effect. Colours come from the palette (Button and ButtonText).
// The bar's colour glyphs are drawn from built-in pictures where the system's
// colour-emoji font is the one they were drawn from (ui/glyph_pictures.h);
// others from the font. Colour-emoji glyphs are scaled from large bitmaps, so
// the button keeps its picture and redraws it only when its glyph, font, colours
// or size change: a resize drag repaints the whole window at every step.
//
// Tab and Shift+Tab reach it (a click leaves the focus where it was); Space,
// Enter and Return press it. Its focus marker is drawn around it by the
// ButtonBar that holds it.
class GlyphButton : public QPushButton {
    Q_OBJECT
public:
    explicit GlyphButton(const QString& glyph, QWidget* parent = nullptr);

    void set_colors(const QString& bg, const QString& fg);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString key() const;
    // The font's pixel size on this widget's screen.
    qreal pixel_size() const;
    // Whether the glyph is drawn from its built-in picture (asked again when
    // the glyph changes).
    bool drawn_from_picture() const;
    mutable QString picture_text_;
    mutable bool from_picture_ = false;

    mutable QString size_key_;
    mutable QSize size_hint_;
    QString picture_key_;
    QPixmap picture_;
};

// The bar of glyph buttons: draws the keyboard focus marker around the
// button (or other widget) in it that has the focus, in the room between
// them, so that the buttons themselves look the same with and without it.
class ButtonBar : public Panel {
    Q_OBJECT
public:
    using Panel::Panel;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace zelkora::ui
