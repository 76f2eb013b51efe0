#pragma once

#include <QPixmap>
#include <QPushButton>

namespace zelkora::ui {

// A borderless button that shows one glyph on a flat background: no bevel, no
// focus frame, no hover effect. Colours come from the palette (Button and
// ButtonText). Colour-emoji glyphs are scaled from large bitmaps at every
// draw, so the button keeps its picture and redraws it only when its glyph,
// font, colours or size change: a resize drag repaints the whole window at
// every step.
class GlyphButton : public QPushButton {
    Q_OBJECT
public:
    explicit GlyphButton(const QString& glyph, QWidget* parent = nullptr);

    void set_colors(const QString& bg, const QString& fg);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString key() const;

    mutable QString size_key_;
    mutable QSize size_hint_;
    QString picture_key_;
    QPixmap picture_;
};

}  // namespace zelkora::ui
