#pragma once

#include <QFrame>

namespace zelkora::ui {

// A frame that only holds other widgets. Qt tells the accessibility bus that
// a QFrame is a "frame", the word screen readers keep for windows: a reader
// then takes the frame for the window that a focused button is in, finds it
// inactive and says nothing. A Panel is told as a plain container.
class Panel : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;
};

// Makes Qt give the program's own widgets the roles above (and the
// announcer's notification its role). Once per program; every window that
// holds such widgets calls it.
void install_accessible_roles();

}  // namespace zelkora::ui
