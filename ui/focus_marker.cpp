/*
 * Tracks, for each top-level window, whether the focus was last moved by the keyboard, and draws
 * the focus marker only then. note_focus_in sets or clears a dynamic property on the window
 * according to the focus reason. note_pointer_press clears it and repaints the focused widget and
 * its parent. focus_marker_shown reads it for the widget being painted.
 */
#include "ui/focus_marker.h"

#include <QPainter>
#include <QPen>
#include <QVariant>
#include <QWidget>

#include "timer/digit_contrast.h"

namespace zelkora::ui {

namespace {
// On the top-level window: the focus was last moved in it by the keyboard.
constexpr const char* kKeyboardFocus = "zelkora_keyboard_focus";
}  // namespace

void note_focus_in(QWidget* widget, int reason) {
    QWidget* window = widget->window();
    switch (static_cast<Qt::FocusReason>(reason)) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            window->setProperty(kKeyboardFocus, true);
            break;
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
            // The focus comes back to where it was: so does its marker.
            break;
        // Mouse presses and all unlisted reasons count as not keyboard.
        default:
            window->setProperty(kKeyboardFocus, false);
            break;
    }
}

void note_pointer_press(QWidget* widget) {
    QWidget* window = widget->window();
    // When the marker is already off, an ordinary click repaints nothing.
    if (!window->property(kKeyboardFocus).toBool()) return;
    window->setProperty(kKeyboardFocus, false);
    // Whatever shows the marker now draws without it.
    if (QWidget* focused = window->focusWidget()) {
        focused->update();
        if (focused->parentWidget()) focused->parentWidget()->update();
    }
}

bool focus_marker_shown(const QWidget* widget) {
    return widget->hasFocus() && widget->window()->property(kKeyboardFocus).toBool();
}

void paint_focus_marker(QPainter& painter, const QRectF& rect, const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 2));
    painter.setBrush(Qt::NoBrush);
    // The 2 px pen is centred on its path, so insetting the rectangle by 1 px keeps the whole
    // stroke inside it.
    painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), 3, 3);
    painter.restore();
}

QColor focus_marker_colour(const QColor& text, const QColor& background) {
    const Rgb marker = zelkora::focus_marker_colour({text.red(), text.green(), text.blue()},
                                                    {background.red(), background.green(), background.blue()});
    return QColor(marker.red, marker.green, marker.blue);
}

}  // namespace zelkora::ui
