#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
class QWidget;

namespace zelkora::ui {

// The keyboard focus marker of the timer window's widgets (the glyph buttons,
// the time display). It shows on the widget that has the focus only while the
// focus was last moved there by the keyboard (Tab, Shift+Tab, a shortcut) and
// no pointer was pressed since, so a window used with the mouse, or one that
// was only activated, looks as it always did.

// Notes how a widget got the focus; call from its focusInEvent.
void note_focus_in(QWidget* widget, int reason);
// A pointer press in a widget: the window's marker goes until the keyboard
// moves the focus again.
void note_pointer_press(QWidget* widget);
// True while `widget` has the focus and its marker is to be seen.
bool focus_marker_shown(const QWidget* widget);

// A 2 px frame around `rect`, with rounded corners, in `colour`.
void paint_focus_marker(QPainter& painter, const QRectF& rect, const QColor& colour);
// The marker's colour beside text of `text` colour on `background`: the
// text's own where it stands out by 3:1, else black or white.
QColor focus_marker_colour(const QColor& text, const QColor& background);

// Room the marker takes around a widget's rectangle.
inline constexpr int kFocusMarkerMargin = 3;

}  // namespace zelkora::ui
