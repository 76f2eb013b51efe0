#include "ui/glyph_button.h"

#include <QPainter>

namespace zelkora::ui {

namespace {
constexpr int kPadding = 2;  // left and right of the glyph
}

GlyphButton::GlyphButton(const QString& glyph, QWidget* parent) : QPushButton(glyph, parent) {
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
}

void GlyphButton::set_colors(const QString& bg, const QString& fg) {
    QPalette pal = palette();
    pal.setColor(QPalette::Button, QColor(bg));
    pal.setColor(QPalette::ButtonText, QColor(fg));
    setPalette(pal);
}

QString GlyphButton::key() const { return text() + QLatin1Char('\n') + font().key(); }

QSize GlyphButton::sizeHint() const {
    const QString k = key();
    if (k != size_key_) {
        const QFontMetrics fm = fontMetrics();
        size_hint_ = {fm.horizontalAdvance(text()) + 2 * kPadding, fm.height()};
        size_key_ = k;
    }
    return size_hint_;
}

void GlyphButton::paintEvent(QPaintEvent*) {
    const QColor bg = palette().color(QPalette::Button);
    const QColor fg = palette().color(QPalette::ButtonText);
    const qreal dpr = devicePixelRatioF();
    const QString k = key() + QLatin1Char('\n') + bg.name(QColor::HexArgb) + fg.name(QColor::HexArgb) +
                      QStringLiteral("\n%1x%2@%3").arg(width()).arg(height()).arg(dpr);
    if (k != picture_key_) {
        picture_ = QPixmap(size() * dpr);
        picture_.setDevicePixelRatio(dpr);
        picture_.fill(bg);
        QPainter p(&picture_);
        p.setPen(fg);
        p.setFont(font());
        p.drawText(QRect(QPoint(0, 0), size()), Qt::AlignCenter, text());
        picture_key_ = k;
    }
    QPainter(this).drawPixmap(0, 0, picture_);
}

}  // namespace zelkora::ui
