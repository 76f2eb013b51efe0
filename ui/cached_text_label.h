#pragma once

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
class CachedTextLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QPixmap& glyph(QChar c, const QColor& color);

    QString cache_key_;  // font and device pixel ratio the pictures are for
    QHash<quint64, QPixmap> glyphs_;
};

}  // namespace zelkora::ui
