#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace zelkora::desktop {

// Turns SIGTERM, SIGINT and SIGHUP into a call on the GUI thread. The handler
// only writes the signal number into a pipe; the event loop reads it and calls
// `on_signal`, so the exit sequence never runs inside a signal handler. A
// signal that comes before the event loop runs waits in the pipe.
// While it lives SIGPIPE is ignored: a reader of standard output that has
// quit must not end the program.
// One instance at a time; the previous handlers come back when it goes.
// On Windows there is nothing to catch: the session's end arrives as a
// message of the toolkit's own.
class ExitSignals : public QObject {
    Q_OBJECT
public:
    explicit ExitSignals(QObject* parent = nullptr);
    ~ExitSignals() override;

    // Called with the signal number, on the thread that made this object.
    std::function<void(int signal)> on_signal;

    // False when the pipe or a handler could not be set up.
    bool active() const { return active_; }

private:
    void drain();
    bool active_ = false;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace zelkora::desktop
