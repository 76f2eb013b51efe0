/*
 * Implements the stepping rule and a line edit with stacked arrow buttons that together act as a
 * spin field over [min, max] that wraps at its ends. The buttons, the Up and Down keys and the
 * wheel all go through step. It computes the next text with step_spin_text, writes it with the
 * line edit's signals blocked, then emits edited and touched itself. Typed text reaches edited
 * through textEdited. An event filter on the line edit sees keys and wheel turns before the line
 * edit does, and key_down_ pairs each release with a press made in the field.
 */
#include "ui/spin_field.h"

#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <cstdio>

#include "schedule/number_text.h"

namespace zelkora::ui {

QString step_spin_text(const QString& text, int min, int max, bool up) {
    bool ok = false;
    double value = schedule::ascii_number_text(text).trimmed().toDouble(&ok);
    // A text that is not a number, or a non-finite value, restarts at min rather than stepping.
    if (!ok || !std::isfinite(value)) {
        value = min;
    } else if (up) {
        value += 1;
        // With min 0 and max 59, "59" up gives 60, which wraps to "00". A typed "-5" up gives -4,
        // which is raised to "00".
        if (value > max) value = min;
        else if (value < min) value = min;
    } else {
        value -= 1;
        // With min 0 and max 59, "00" down gives -1, which wraps to "59". A typed "75" down gives
        // 74, which is lowered to "59".
        if (value < min) value = max;
        else if (value > max) value = max;
    }
    char buf[64];
    // Rounds to a whole number and pads to two digits: 5 becomes "05", while 100 stays "100".
    std::snprintf(buf, sizeof buf, "%02.0f", value);
    return QString::fromLatin1(buf);
}

SpinField::SpinField(int min, int max, int width_chars, QWidget* parent)
    : QWidget(parent), min_(min), max_(max), edit_(new QLineEdit(this)),
      up_(new QToolButton(this)), down_(new QToolButton(this)) {
    edit_->setFont(QFont(QStringLiteral("Helvetica"), 14));
    edit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QFontMetrics fm(edit_->font());
    // The field is as wide as width_chars zeros plus 12 px. For example, two characters of 10 px
    // give 32 px.
    edit_->setFixedWidth(fm.horizontalAdvance(QLatin1Char('0')) * width_chars + 12);
    // The filter runs before the line edit's own handlers, so eventFilter can take the arrow keys
    // and the wheel away from it.
    edit_->installEventFilter(this);

    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        // Without focus the buttons never take focus from the line edit when clicked. Auto-repeat
        // turns a held button into repeated clicked signals, each one a step.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        // Each arrow is half the line edit's preferred height, so the stacked pair matches the
        // edit.
        b->setFixedSize(16, edit_->sizeHint().height() / 2);
    }
    connect(up_, &QToolButton::clicked, this, [this] { step(true); });
    connect(down_, &QToolButton::clicked, this, [this] { step(false); });
    // textEdited fires only for user edits, not for setText, so text written by the program raises
    // no edited signal.
    connect(edit_, &QLineEdit::textEdited, this, &SpinField::edited);

    auto* arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(up_);
    arrows->addWidget(down_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(edit_);
    row->addLayout(arrows);
}

QString SpinField::text() const { return edit_->text(); }

void SpinField::set_text(const QString& text) {
    if (edit_->text() == text) return;
    // The blocker keeps the write silent; step emits its own signals afterwards.
    const QSignalBlocker block(edit_);
    edit_->setText(text);
}

void SpinField::step(bool up) {
    const QString next = step_spin_text(edit_->text(), min_, max_, up);
    set_text(next);
    // The emits are explicit because set_text blocked the line edit's signals.
    Q_EMIT edited(next);
    Q_EMIT touched();
}

bool SpinField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                step(key == Qt::Key_Up);
                // Returning true consumes the arrow key, so the line edit never acts on it.
                return true;
            }
            // Any other key goes on to the line edit and is marked as pressed here, for the
            // release below.
            key_down_ = true;
            break;
        }
        case QEvent::KeyRelease:
            // Only keys pressed here: the release of a shortcut that opened
            // this window is not the user working in the field.
            if (key_down_) Q_EMIT touched();
            key_down_ = false;
            break;
        case QEvent::Wheel: {
            const int dy = static_cast<QWheelEvent*>(event)->angleDelta().y();
            // Turning the wheel away from the user steps up. The event is consumed even when the
            // vertical delta is 0, so it never reaches the line edit.
            if (dy != 0) step(dy > 0);
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zelkora::ui
