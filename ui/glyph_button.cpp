/*
 * GlyphButton paints its glyph into a cached pixmap, either scaled from a built-in picture or
 * drawn with its font, and caches its size hint the same way, each cache keyed by a string of what
 * it depends on. Focus and pointer events feed the focus-marker state and repaint the parent,
 * because the parent ButtonBar draws the marker around whichever direct child has the focus, after
 * its own Panel painting.
 */
#include "ui/glyph_button.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/focus_marker.h"
#include "ui/glyph_pictures.h"

namespace zelkora::ui {

namespace {
constexpr int kPadding = 2;  // left and right of the glyph
}

GlyphButton::GlyphButton(const QString& glyph, QWidget* parent) : QPushButton(glyph, parent) {
    setFlat(true);
    // Tab focus only: Tab and Shift+Tab reach the button, but a click leaves the focus where it
    // was.
    setFocusPolicy(Qt::TabFocus);
}

void GlyphButton::keyPressEvent(QKeyEvent* event) {
    // A dialog's buttons take Enter; these are in a window of their own kind.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Keypad Enter counts because only the keypad flag is masked out; Enter with any other
        // modifier goes on to QPushButton.
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void GlyphButton::mousePressEvent(QMouseEvent* event) {
    // Noted before the base handles the press, so the window's marker is already off when the
    // press repaints.
    note_pointer_press(this);
    QPushButton::mousePressEvent(event);
}

void GlyphButton::focusInEvent(QFocusEvent* event) {
    note_focus_in(this, event->reason());
    QPushButton::focusInEvent(event);
    // The marker lies outside this button, in the parent's margin, so only a parent repaint draws
    // it.
    if (parentWidget()) parentWidget()->update();
}

void GlyphButton::focusOutEvent(QFocusEvent* event) {
    QPushButton::focusOutEvent(event);
    // The parent repaint also erases the marker drawn around this button.
    if (parentWidget()) parentWidget()->update();
}

void GlyphButton::set_colors(const QString& bg, const QString& fg) {
    QPalette pal = palette();
    pal.setColor(QPalette::Button, QColor(bg));
    pal.setColor(QPalette::ButtonText, QColor(fg));
    setPalette(pal);
}

// Text and font key joined by a newline: a change in either invalidates the size hint and the
// picture.
QString GlyphButton::key() const { return text() + QLatin1Char('\n') + font().key(); }

qreal GlyphButton::pixel_size() const {
    const QFont& f = font();
    // pixelSize() is -1 for a font set in points; points convert at 72 per inch, so 14 pt at 96
    // dpi gives about 18.67 px.
    return f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * logicalDpiY() / 72.0;
}

bool GlyphButton::drawn_from_picture() const {
    // Cached by text only: whether pictures are in use is asked again only when the glyph changes.
    if (picture_text_ != text()) {
        picture_text_ = text();
        from_picture_ = glyph_pictures_in_use() && has_glyph_picture(picture_text_);
    }
    return from_picture_;
}

QSize GlyphButton::sizeHint() const {
    const QString k = key();
    if (k != size_key_) {
        if (drawn_from_picture()) {
            // With 18.67 px the glyph metrics give 19 x 18, so the hint is 23 x 18.
            size_hint_ = glyph_metrics_size(pixel_size()) + QSize(2 * kPadding, 0);
        } else {
            const QFontMetrics fm = fontMetrics();
            size_hint_ = {fm.horizontalAdvance(text()) + 2 * kPadding, fm.height()};
        }
        size_key_ = k;
    }
    return size_hint_;
}

void GlyphButton::paintEvent(QPaintEvent*) {
    const QColor bg = palette().color(QPalette::Button);
    const QColor fg = palette().color(QPalette::ButtonText);
    const qreal dpr = devicePixelRatioF();
    // The picture key adds colours, widget size and device pixel ratio, so an unchanged repaint
    // only blits the kept pixmap.
    const QString k = key() + QLatin1Char('\n') + bg.name(QColor::HexArgb) + fg.name(QColor::HexArgb) +
                      QStringLiteral("\n%1x%2@%3").arg(width()).arg(height()).arg(dpr);
    if (k != picture_key_) {
        if (drawn_from_picture()) {
            // Drawn in device pixels, where the font would draw the glyph.
            QImage canvas(size() * dpr, QImage::Format_ARGB32_Premultiplied);
            canvas.fill(bg);
            // The pixel size is scaled by the ratio too, since glyph_place works wholly in device
            // pixels.
            const QRect place = glyph_place(pixel_size() * dpr, canvas.size());
            QPainter(&canvas).drawImage(place.topLeft(), glyph_picture(text()).scaled(place.size(), Qt::IgnoreAspectRatio,
                                                                                    Qt::SmoothTransformation));
            picture_ = QPixmap::fromImage(canvas);
            picture_.setDevicePixelRatio(dpr);
        } else {
            picture_ = QPixmap(size() * dpr);
            picture_.setDevicePixelRatio(dpr);
            picture_.fill(bg);
            QPainter p(&picture_);
            p.setPen(fg);
            p.setFont(font());
            p.drawText(QRect(QPoint(0, 0), size()), Qt::AlignCenter, text());
        }
        picture_key_ = k;
    }
    QPainter(this).drawPixmap(0, 0, picture_);
}

void ButtonBar::paintEvent(QPaintEvent* event) {
    Panel::paintEvent(event);
    QWidget* focused = QApplication::focusWidget();
    // Nothing is drawn unless the focus widget is a visible direct child of this bar and its
    // marker is to be shown.
    if (!focused || focused->parentWidget() != this || !focused->isVisible() || !focus_marker_shown(focused))
        return;
    const QPalette& pal = palette();
    QPainter p(this);
    // The child's geometry is grown by the margin on every side, into the bar's spacing around it.
    paint_focus_marker(p, QRectF(focused->geometry()).adjusted(-kFocusMarkerMargin, -kFocusMarkerMargin,
                                                                kFocusMarkerMargin, kFocusMarkerMargin),
                       focus_marker_colour(pal.color(QPalette::WindowText), pal.color(QPalette::Window)));
}

}  // namespace zelkora::ui
