#include "ui/focusable_label.h"

#include <QEvent>

namespace zelkora::ui {

namespace {

// Runs `step` of QLabel's with the label seen as one that takes no focus,
// which is when QLabel makes no text document for plain text.
template <typename Step>
auto as_unfocusable(QLabel* label, Step step) {
    struct Restore {
        QLabel* label;
        Qt::FocusPolicy policy;
        ~Restore() { label->setFocusPolicy(policy); }
    } restore{label, label->focusPolicy()};
    label->setFocusPolicy(Qt::NoFocus);
    return step();
}

}  // namespace

void FocusableLabel::setText(const QString& text) {
    as_unfocusable(this, [&] { QLabel::setText(text); });
}

bool FocusableLabel::event(QEvent* event) {
    if (event->type() == QEvent::Polish) return as_unfocusable(this, [&] { return QLabel::event(event); });
    return QLabel::event(event);
}

void FocusableLabel::focusInEvent(QFocusEvent* event) {
    // Not QLabel's, which makes the document for a selection.
    QFrame::focusInEvent(event);
}

}  // namespace zelkora::ui
