#include "ui/cached_text_label.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "timer/digit_contrast.h"

namespace zelkora::ui {

namespace {
// Two colours alternate in overtime; a handful of characters each.
constexpr int kMaxGlyphs = 64;

Rgb rgb(const QColor& c) { return {c.red(), c.green(), c.blue()}; }

// The outline's colour for digits of `text` on `background`; invalid for none.
QColor outline_for(const QColor& text, const QColor& background) {
    switch (digit_outline(rgb(text), rgb(background))) {
        case DigitOutline::Black:
            return Qt::black;
        case DigitOutline::White:
            return Qt::white;
        case DigitOutline::None:
            break;
    }
    return {};
}

// Where paintEvent puts the characters' line in a box `height` high: its top.
int line_top(const QFontMetrics& fm, int height) { return (height - fm.height()) / 2; }

// True when digits and colons of `font` drawn by paintEvent keep a pixel of
// the box free above and below them (anti-aliasing and the outline included).
bool digits_fit(const QFont& font, int height) {
    const QFontMetrics fm(font);
    const QRect ink = fm.tightBoundingRect(QStringLiteral("0123456789:"));  // around the baseline
    const int baseline = line_top(fm, height) + fm.ascent();
    const int pad = static_cast<int>(std::ceil(CachedTextLabel::outline_width(font))) + 1;
    return baseline + ink.top() - pad >= 0 && baseline + ink.bottom() + pad <= height - 1;
}
}  // namespace

qreal CachedTextLabel::outline_width(const QFont& font) {
    return std::max(1.0, QFontInfo(font).pixelSize() / 48.0);
}

int CachedTextLabel::fitting_point_size(QFont font, int max_points, int height) {
    int size = std::max(1, max_points);
    font.setPointSize(size);
    if (digits_fit(font, height) || size == 1) return size;
    // The digits grow in proportion to the size: start near the answer and
    // step to it.
    const QRect ink = QFontMetrics(font).tightBoundingRect(QStringLiteral("0123456789:"));
    size = std::clamp(static_cast<int>(size * static_cast<double>(height) / std::max(1, ink.height())), 1,
                      size - 1);
    font.setPointSize(size);
    while (size > 1 && !digits_fit(font, height)) font.setPointSize(--size);
    while (size + 1 < max_points) {
        font.setPointSize(size + 1);
        if (!digits_fit(font, height)) break;
        ++size;
    }
    return size;
}

const QPixmap& CachedTextLabel::glyph(QChar c, const QColor& color, const QColor& outline) {
    const quint64 edge = !outline.isValid() ? 0 : outline == Qt::black ? 1 : 2;
    const quint64 key = (quint64{color.rgba()} << 18) | (edge << 16) | c.unicode();
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return *it;
    if (glyphs_.size() >= kMaxGlyphs) glyphs_.clear();
    const QFontMetrics fm = fontMetrics();
    const qreal dpr = devicePixelRatioF();
    QPixmap picture(QSize(std::max(1, fm.horizontalAdvance(c)), std::max(1, fm.height())) * dpr);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    if (outline.isValid()) {
        // The stroke is centred on the glyph's edge; the fill covers its inner half.
        QPainterPath path;
        path.addText(0, fm.ascent(), font(), QString(c));
        p.setRenderHint(QPainter::Antialiasing);
        p.strokePath(path,
                     QPen(outline, 2 * outline_width(font()), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.fillPath(path, color);
    } else {
        p.setFont(font());
        p.setPen(color);
        p.drawText(0, fm.ascent(), QString(c));
    }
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
    const QColor outline = outline_for(color, palette().color(backgroundRole()));
    int x = area.x() + (area.width() - fm.horizontalAdvance(t)) / 2;
    const int y = area.y() + line_top(fm, area.height());
    QPainter p(this);
    for (QChar c : t) {
        p.drawPixmap(x, y, glyph(c, color, outline));
        x += fm.horizontalAdvance(c);
    }
}

}  // namespace zelkora::ui
