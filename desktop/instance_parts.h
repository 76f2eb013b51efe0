#pragma once

// Between SingleInstance and the parts each platform has of its own: the
// client's side of the channel, the socket's name and the lock.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <memory>

#include "desktop/single_instance.h"

namespace zelkora::desktop {

// What is left of `deadline`, in milliseconds; 0 once it has passed.
inline int ms_left(const QDeadlineTimer& deadline) {
    return static_cast<int>(qMax<qint64>(0, deadline.remainingTime()));
}

namespace channel {

// One connection's outcome.
struct Try {
    bool connected = false;
    bool refused = false;  // nobody listens there (yet)
    bool closed = false;   // the other side closed it without a reply
    InstanceAnswer answer;
};

// One connection: the request line out, the reply line back, before the
// deadline. A socket of another user (or in a folder of another user's) is
// not talked to: answer.foreign with whose it is.
Try try_request(const QString& socket_name, const QByteArray& request_line, const QDeadlineTimer& deadline);

// Whether a copy of this user's listens on the socket.
bool someone_listens(const QString& socket_name);

// See SingleInstance::socket_name_for.
QString socket_name_for(const QString& config_dir);

}  // namespace channel

class SingleInstance::Lock {
public:
    explicit Lock(const QString& path);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    enum class Result {
        Taken,
        Held,       // by a live process
        Elsewhere,  // the file names another machine's copy
        Unusable,   // cannot be opened as a lock (no rights, not a file): remove_unusable() may mend it
        Failed,     // *error says why
    };
    // `holder`: who the file names (Held, Elsewhere; Taken: who had it before).
    // With `make` false the file is neither made nor written: no file is
    // Taken, and held() stays false.
    Result take(Holder* holder, QString* error, bool make);
    // Removes a lock file that cannot be used as one, so that take() makes
    // it anew. False with the reason when it cannot be removed.
    bool remove_unusable(QString* error);
    bool held() const;
    // Whether the file at the path is still the one held.
    bool in_place() const;
    void release();

    const QString& path() const { return path_; }

private:
    struct State;  // one per platform
    QString path_;
    std::unique_ptr<State> state_;
};

}  // namespace zelkora::desktop
