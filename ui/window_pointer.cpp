/*
 * Installs one filter on a window and, recursively, on its child widgets, including those added
 * later through child events. Each mouse event is mapped to window coordinates and dropped if it
 * is the copy Qt passes to the parent of a widget that ignored it. The rest go to the callbacks,
 * with left_down_ recording whether the left button went down inside the window. Every path
 * returns false, so each event still reaches its normal receiver.
 */
#include "ui/window_pointer.h"

#include <QChildEvent>
#include <QMouseEvent>

namespace zelkora::ui {

WindowPointerFilter::WindowPointerFilter(QWidget* window) : QObject(window), window_(window) {
    attach(window);
}

void WindowPointerFilter::attach(QWidget* widget) {
    if (!widget) return;
    // Other top-level widgets, even when they are children, get no filter and neither do their
    // children.
    if (widget != window_ && widget->isWindow()) return;  // menus, dialogs: their own business
    widget->installEventFilter(this);
    // Mouse tracking makes moves arrive with no button held, which on_motion needs.
    widget->setMouseTracking(true);
    for (auto* child : widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) attach(child);
}

void WindowPointerFilter::install_press_once(std::function<void()> handler) {
    // While one handler is waiting, a second install is dropped.
    if (!press_once_) press_once_ = std::move(handler);
}

bool WindowPointerFilter::is_propagated_copy(QWidget* receiver, const QEvent* event) {
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    const bool same = last_.type == event->type() && last_.timestamp == mouse->timestamp() &&
                      last_.global == mouse->globalPosition() && last_.receiver &&
                      receiver->isAncestorOf(last_.receiver);
    last_ = {event->type(), mouse->timestamp(), mouse->globalPosition(), receiver};
    return same;
}

bool WindowPointerFilter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::ChildAdded || type == QEvent::ChildPolished) {
        auto* child = static_cast<QChildEvent*>(event)->child();
        // Children added after construction are attached too, so new widgets report the same way.
        if (child->isWidgetType()) attach(static_cast<QWidget*>(child));
        return false;
    }
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
        type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Events of widgets in another window, such as a separate pop-up, are left alone.
    if (!widget || widget->window() != window_) return false;
    if (is_propagated_copy(widget, event)) return false;

    const auto* mouse = static_cast<const QMouseEvent*>(event);
    const QPoint local = mouse->position().toPoint();
    const QPoint pos = widget == window_ ? local : widget->mapTo(window_, local);
    switch (type) {
        case QEvent::MouseMove:
            // A drag is reported only after a left press seen by this filter. Motion with the left
            // button held that started elsewhere is reported as neither drag nor motion.
            if (left_down_ && (mouse->buttons() & Qt::LeftButton)) {
                if (on_drag_motion) on_drag_motion(pos, mouse->globalPosition().toPoint());
            } else if (!(mouse->buttons() & Qt::LeftButton)) {
                left_down_ = false;  // a release we never saw (e.g. taken by a dialog)
                if (on_motion) on_motion(pos);
            }
            break;
        case QEvent::MouseButtonPress:
        // A double click counts as a second press, so drag state and callbacks follow it.
        case QEvent::MouseButtonDblClick:  // the second press of a double click
            if (mouse->button() != Qt::LeftButton) break;
            left_down_ = true;
            if (press_once_) {
                // The handler is moved out and cleared before it runs, so a handler that installs
                // another press-once handler sets it for the next press.
                auto handler = std::move(press_once_);
                press_once_ = nullptr;
                handler();
            }
            if (on_left_press) on_left_press(pos);
            break;
        case QEvent::MouseButtonRelease:
            if (mouse->button() != Qt::LeftButton) break;
            left_down_ = false;
            if (on_left_release) on_left_release();
            break;
        default:
            break;
    }
    return false;
}

}  // namespace zelkora::ui
