#include "ui/cached_text_label.h"

#include <QPainter>

namespace zelkora::ui {

namespace {
// Two colours alternate in overtime; a handful of characters each.
constexpr int kMaxGlyphs = 64;
}  // namespace

const QPixmap& CachedTextLabel::glyph(QChar c, const QColor& color) {
    const quint64 key = (quint64{color.rgba()} << 16) | c.unicode();
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return *it;
    if (glyphs_.size() >= kMaxGlyphs) glyphs_.clear();
    const QFontMetrics fm = fontMetrics();
    const qreal dpr = devicePixelRatioF();
    QPixmap picture(QSize(std::max(1, fm.horizontalAdvance(c)), std::max(1, fm.height())) * dpr);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setFont(font());
    p.setPen(color);
    p.drawText(0, fm.ascent(), QString(c));
    return *glyphs_.insert(key, picture);
}

void CachedTextLabel::paintEvent(QPaintEvent* event) {
    const QString t = text();
    bool simple = alignment() == Qt::AlignCenter && textFormat() != Qt::RichText && !t.isEmpty();
    for (QChar c : t) simple = simple && !c.isSurrogate() && c.isPrint();
    if (!simple) {
        QLabel::paintEvent(event);
        return;
    }
    const QString key = font().key() + QStringLiteral("@%1").arg(devicePixelRatioF());
    if (key != cache_key_) {
        glyphs_.clear();
        cache_key_ = key;
    }
    const QFontMetrics fm = fontMetrics();
    const QRect area = contentsRect();
    const QColor color = palette().color(foregroundRole());
    int x = area.x() + (area.width() - fm.horizontalAdvance(t)) / 2;
    const int y = area.y() + (area.height() - fm.height()) / 2;
    QPainter p(this);
    for (QChar c : t) {
        p.drawPixmap(x, y, glyph(c, color));
        x += fm.horizontalAdvance(c);
    }
}

}  // namespace zelkora::ui
