#include "ui/cached_text_label.h"

#include <QtMath>

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "timer/digit_contrast.h"
#include "ui/focus_marker.h"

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
// the box free above and below them: the outline, and a pixel of
// anti-aliasing beyond the ink's metrics, included.
bool digits_fit(const QFont& font, int height, double share) {
    const QFontMetrics fm(font);
    const QRect ink = fm.tightBoundingRect(QStringLiteral("0123456789:"));  // around the baseline
    const int baseline = line_top(fm, height) + fm.ascent();
    const int pad = static_cast<int>(std::ceil(CachedTextLabel::outline_width(font, share))) + 2;
    return baseline + ink.top() - pad >= 0 && baseline + ink.bottom() + pad <= height - 1;
}
bool hints_ignored(const QWidget& w) {
    const QSizePolicy policy = w.sizePolicy();
    return policy.horizontalPolicy() == QSizePolicy::Ignored && policy.verticalPolicy() == QSizePolicy::Ignored;
}

}  // namespace

qreal CachedTextLabel::outline_width(const QFont& font, double share) {
    if (share <= 0) return 0;
    return std::max(1.0, QFontInfo(font).pixelSize() * share);
}

double CachedTextLabel::outline_share(const QColor& text, const QColor& background) {
    return digit_outline_share(rgb(text), rgb(background));
}

int CachedTextLabel::fitting_point_size(QFont font, int max_points, int height, double outline_share) {
    const int top = std::max(1, max_points);
    // Every size looked at costs the toolkit a font of its own, and this runs
    // at every step of a resize: guess from the font at 100 points (kept per
    // family and weight; the digits grow in proportion to the size), then
    // check the sizes around the guess. The room digits_fit() asks for is
    // about size * per_point + 8 pixels (two pixels and an outline of at
    // least one more on each side, and rounding).
    static QHash<QString, double> per_point;
    const QString kind = font.family() + QLatin1Char('/') + QString::number(font.weight()) + QLatin1Char('/') +
                         QString::number(outline_share);
    auto it = per_point.find(kind);
    if (it == per_point.end()) {
        QFont reference = font;
        reference.setPointSize(100);
        const QFontMetrics fm(reference);
        const QRect ink = fm.tightBoundingRect(QStringLiteral("0123456789:"));
        const int lift =
            fm.ascent() - fm.descent();  // how far the line's centre sits above the baseline, twice
        const int need = std::max(-2 * ink.top() - lift, lift + 2 * ink.bottom());
        it = per_point.insert(kind, (need + 2 * outline_width(reference, outline_share)) / 100.0);
    }
    const auto fits_at = [&](int size) {
        font.setPointSize(size);
        return digits_fit(font, height, outline_share);
    };
    int size = std::clamp(static_cast<int>((height - 8) / *it), 1, top);
    while (size > 1 && !fits_at(size)) --size;
    while (size < top && fits_at(size + 1)) ++size;
    return size;
}

const CachedTextLabel::Glyph& CachedTextLabel::glyph(QChar c, const QColor& color, const QColor& outline,
                                                     double share) {
    const quint64 edge = !outline.isValid() ? 0 : outline == Qt::black ? 1 : 2;
    const quint64 thick = share > kThinOutlineShare ? 1 : 0;
    const quint64 key = (quint64{color.rgba()} << 19) | (thick << 18) | (edge << 16) | c.unicode();
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return *it;
    if (glyphs_.size() >= kMaxGlyphs) glyphs_.clear();
    const QFontMetrics fm = fontMetrics();
    const qreal dpr = devicePixelRatioF();
    const qreal pen = outline.isValid() ? 2 * outline_width(font(), share) : 0;
    // The character's box (its advance by the line's height), cut down to
    // its ink with room for the outline and the antialiasing around it: the
    // rest of the box is transparent, and large digits are mostly that.
    const QRect box(0, 0, std::max(1, fm.horizontalAdvance(c)), std::max(1, fm.height()));
    const int margin = qCeil(pen / 2) + 2;
    const QRect ink = fm.boundingRect(c).translated(0, fm.ascent()).adjusted(-margin, -margin, margin, margin);
    const QRect part = ink.intersected(box).isEmpty() ? QRect(0, 0, 1, 1) : ink.intersected(box);
    QPixmap picture(part.size() * dpr);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.translate(-part.topLeft());
    if (outline.isValid()) {
        // The stroke is centred on the glyph's edge; the fill covers its inner half.
        QPainterPath path;
        path.addText(0, fm.ascent(), font(), QString(c));
        p.setRenderHint(QPainter::Antialiasing);
        p.strokePath(path, QPen(outline, pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.fillPath(path, color);
    } else {
        p.setFont(font());
        p.setPen(color);
        p.drawText(0, fm.ascent(), QString(c));
    }
    return *glyphs_.insert(key, Glyph{picture, part.topLeft()});
}

void CachedTextLabel::focusInEvent(QFocusEvent* event) {
    note_focus_in(this, event->reason());
    FocusableLabel::focusInEvent(event);
    update();
}

void CachedTextLabel::mousePressEvent(QMouseEvent* event) {
    note_pointer_press(this);
    QLabel::mousePressEvent(event);  // a label leaves the press to its parents
}

void CachedTextLabel::focusOutEvent(QFocusEvent* event) {
    QLabel::focusOutEvent(event);
    update();
}

QSize CachedTextLabel::sizeHint() const { return hints_ignored(*this) ? QSize(0, 0) : QLabel::sizeHint(); }

QSize CachedTextLabel::minimumSizeHint() const {
    return hints_ignored(*this) ? QSize(0, 0) : QLabel::minimumSizeHint();
}

void CachedTextLabel::paintEvent(QPaintEvent* event) {
    paint_text(event);
    if (focus_marker_shown(this)) {
        QPainter p(this);
        paint_focus_marker(p, QRectF(rect()),
                           focus_marker_colour(palette().color(foregroundRole()), palette().color(backgroundRole())));
    }
}

void CachedTextLabel::paint_text(QPaintEvent* event) {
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
    const QColor background = palette().color(backgroundRole());
    const QColor outline = outline_for(color, background);
    const double share = outline_share(color, background);
    int x = area.x() + (area.width() - fm.horizontalAdvance(t)) / 2;
    const int y = area.y() + line_top(fm, area.height());
    QPainter p(this);
    for (QChar c : t) {
        const Glyph& g = glyph(c, color, outline, share);
        p.drawPixmap(QPoint(x, y) + g.offset, g.picture);
        x += fm.horizontalAdvance(c);
    }
}

}  // namespace zelkora::ui
