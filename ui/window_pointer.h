#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace zelkora::ui {

// Routes pointer events of a window and of every widget in it (now and later)
// to a few callbacks, with positions in the window's own coordinates, so the
// whole window reacts alike wherever the pointer is. It never consumes an
// event: buttons still get their presses and clicks.
class WindowPointerFilter : public QObject {
    Q_OBJECT
public:
    explicit WindowPointerFilter(QWidget* window);

    // Motion with no left button held (mouse tracking is switched on).
    std::function<void(QPoint pos)> on_motion;
    // Motion with the left button held, after a left press in the window.
    std::function<void(QPoint pos, QPoint global)> on_drag_motion;
    std::function<void(QPoint pos)> on_left_press;
    std::function<void()> on_left_release;

    // A handler for the next left press only, run before on_left_press and
    // removed before it runs. At most one exists: a second install keeps the
    // first.
    void install_press_once(std::function<void()> handler);
    bool has_press_once() const { return static_cast<bool>(press_once_); }

    // Watches a widget and its children (called for the window itself).
    void attach(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool is_propagated_copy(QWidget* receiver, const QEvent* event);

    QWidget* window_;
    std::function<void()> press_once_;
    bool left_down_ = false;

    // The last event handled: Qt hands an ignored mouse event on to the parent
    // as a fresh copy, which must not count twice.
    struct Seen {
        int type = 0;
        quint64 timestamp = 0;
        QPointF global;
        QPointer<QWidget> receiver;
    } last_;
};

}  // namespace zelkora::ui
