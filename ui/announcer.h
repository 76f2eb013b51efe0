#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace zelkora::ui {

// Tells a screen reader of a change of state, wherever the keyboard focus is.
//
// Qt 6.4's bridge to the accessibility bus carries no announcement of its
// own, and a screen reader speaks a changed name or description only of the
// object that has the focus. What it does speak, whatever has the focus, is
// a notification object that appears: each text goes out as the name of a
// small notification object of the window in use, hidden and shown again.
// Nothing of it is drawn.
//
// Texts said while one event is handled go out together, once it is over, as
// one utterance: a later one would cut the earlier one off.
class Announcer : public QObject {
    Q_OBJECT
public:
    // `main_window` is the program's root window: the notification belongs to
    // the active window when that is one of the program's, else to it.
    explicit Announcer(QWidget* main_window, QObject* parent = nullptr);

    void say(const QString& text);

Q_SIGNALS:
    // One utterance has gone out (or would have, with no window shown).
    void said(const QString& text);

private:
    void flush();
    QWidget* target_window() const;

    QPointer<QWidget> main_window_;
    QStringList pending_;
    bool flush_armed_ = false;
};

// The object a screen reader hears: a widget of no size, shown once per text,
// with the notification role (ui/accessibility.h).
class AnnouncementNotice : public QWidget {
    Q_OBJECT
public:
    explicit AnnouncementNotice(QWidget* window);
};

}  // namespace zelkora::ui
