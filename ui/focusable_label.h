#pragma once

#include <QLabel>

namespace zelkora::ui {

// A label of plain text that is a Tab stop (for the keyboard and a screen
// reader), never selectable text. QLabel keeps a whole text document for any
// label that takes the focus, a few hundred kB built on the first show and
// again at every change of text; this one keeps none.
class FocusableLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // As QLabel's, without the document. (QLabel's is not virtual: hold the
    // label as this type wherever its text changes.)
    void setText(const QString& text);

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};

}  // namespace zelkora::ui
