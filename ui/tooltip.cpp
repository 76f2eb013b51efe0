#include "ui/tooltip.h"

#include <QEnterEvent>
#include <QEvent>
#include <QMouseEvent>

namespace zelkora::ui {

ToolTip::ToolTip(QWidget* widget, const QString& text) : QObject(widget), widget_(widget), text_(text) {
    widget_->installEventFilter(this);
}

ToolTip::~ToolTip() { hide_tooltip(); }

void ToolTip::show_tooltip(QPoint pointer_global) {
    hide_tooltip();
    auto* label =
        new QLabel(text_, nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    // Its own title, so that nothing looking for the main window by name finds it.
    label->setWindowTitle(text_);
    label->setAttribute(Qt::WA_ShowWithoutActivating);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSize(10);
    label->setFont(font);
    label->setStyleSheet(
        QStringLiteral("QLabel { background-color: yellow; color: black; border: 1px solid black; "
                       "padding: 0px 1px; }"));
    label->adjustSize();
    label->move(pointer_global + QPoint(20, 20));
    label->show();
    tooltip_ = label;
}

void ToolTip::hide_tooltip() {
    delete tooltip_.data();
    tooltip_ = nullptr;
}

bool ToolTip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget_) {
        switch (event->type()) {
            case QEvent::Enter:
                show_tooltip(static_cast<QEnterEvent*>(event)->globalPosition().toPoint());
                break;
            case QEvent::Leave:
            case QEvent::Hide:  // a hidden bar takes its tooltips with it
                hide_tooltip();
                break;
            case QEvent::MouseMove:
                // A drag started on the widget moves the window away from a
                // tooltip that does not follow.
                if (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton) hide_tooltip();
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

ToolTip* tooltip_of(const QWidget* widget) {
    return widget ? widget->findChild<ToolTip*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace zelkora::ui
