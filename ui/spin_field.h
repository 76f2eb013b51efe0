#pragma once

#include <QLineEdit>
#include <QString>
#include <QWidget>

#include <functional>

class QToolButton;

namespace zelkora::ui {

// One step of a wrapping spin field over [min, max], from the text as it
// stands: a text that is not a number starts over at `min`; a value stepped
// past an end wraps to the other end; a hand-typed value outside the range
// steps to the nearer end. The result is written "%02.0f".
QString step_spin_text(const QString& text, int min, int max, bool up);

// A number field that keeps whatever the user types ("75", "1.5", "") and
// steps by buttons, the arrow keys and the wheel. QSpinBox cannot be used:
// it refuses such texts, and the editor's recomputation must see them.
class SpinField : public QWidget {
    Q_OBJECT
public:
    SpinField(int min, int max, int width_chars, QWidget* parent = nullptr);

    QString text() const;
    // Shows a text written by the program; no change signal.
    void set_text(const QString& text);

    void step(bool up);

    QLineEdit* line_edit() const { return edit_; }
    QToolButton* up_button() const { return up_; }
    QToolButton* down_button() const { return down_; }

Q_SIGNALS:
    // The user changed the text (typing or a step).
    void edited(const QString& text);
    // A key was released in the field, or a step was taken.
    void touched();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int min_, max_;
    bool key_down_ = false;
    QLineEdit* edit_;
    QToolButton* up_;
    QToolButton* down_;
};

}  // namespace zelkora::ui
