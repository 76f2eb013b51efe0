#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace zelkora::desktop {

// Requests to the running copy travel over a local socket (a Unix socket, a
// named pipe on Windows), one request per connection:
//
//   request  one line: "<command>" or "<command> <argument>", UTF-8, ending
//            in a line feed, at most kMaxRequestBytes long (both lines are
//            read by cli::read_request_line)
//   reply    one line, sent once the command has been carried out:
//            "ok", "ok <text>" or "error <text>"
//
// after which the running copy closes the connection. An unknown command, an
// empty or too long line, or no line within kRequestTimeoutMs is answered
// with "error <why>".
//
// The commands a running copy takes:
//
//   raise            a start without a command: the main window un-minimised
//                    and raised, its size and place unchanged (kRaiseRequest)
//   pause, reset, stopwatch, show, quit
//                    the command line's commands, as `zelkora --pause` ...
//                    ("show" is the tray's "显示": framed, in the normal size);
//                    quit is answered first, then the program ends
//   start <seconds>  a quick countdown of that many seconds
//
// A command whose argument cannot be read is answered with "error <why>" and
// not carried out.

// The request of a start without a command.
inline constexpr const char* kRaiseRequest = "raise";

// What a command answers.
struct InstanceReply {
    bool ok = true;
    QString text;
    // Runs once the reply has been sent: a command that ends the running
    // copy answers first.
    std::function<void()> after_sent;

    static InstanceReply done(const QString& text = {}) { return {true, text, {}}; }
    static InstanceReply failed(const QString& text) { return {false, text, {}}; }
};

// The running copy's side: carries out the commands it knows.
class InstanceServer : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxRequestBytes = 4096;
    static constexpr int kRequestTimeoutMs = 5000;

    using Handler = std::function<InstanceReply(const QString& argument)>;

    explicit InstanceServer(QObject* parent = nullptr);
    ~InstanceServer() override;

    // Adds (or replaces) the command `name`, run on this object's thread.
    void handle(const QString& name, Handler handler);

    // Listens on `name` (see SingleInstance::socket_name_for); only this user
    // may connect. A socket left behind by a copy that died is replaced: only
    // call this while holding the lock. False with the reason otherwise.
    bool listen(const QString& name, QString* error = nullptr);
    void close();

private:
    void serve(QLocalSocket* socket);
    void answer(QLocalSocket* socket, const InstanceReply& reply);

    QLocalServer* server_ = nullptr;
    std::map<QString, Handler> handlers_;
};

// The other side: one request to the running copy. The connection is tried
// again while the running copy is still starting up (it may hold the lock
// before it listens); everything, the reply included, within `timeout_ms`.
// Needs no application object.
struct InstanceAnswer {
    bool answered = false;  // a reply line came
    bool ok = false;        // and it began with "ok"
    QString text;           // the reply's text; why no reply came otherwise
};
InstanceAnswer ask_running_instance(const QString& socket_name, const QString& command,
                                    const QString& argument, int timeout_ms);

// One running copy per settings folder: a lock file in the folder tells who
// runs, and the running copy takes requests on its socket.
class SingleInstance {
public:
    static constexpr const char* kLockFileName = "Zelkora.lock";

    explicit SingleInstance(const QString& config_dir);
    ~SingleInstance();

    enum class Claim {
        First,   // this copy runs: it holds the lock
        Second,  // another live copy holds the lock
        Failed,  // the lock could not be made (*error says why); nobody is kept out
    };
    // Takes the lock; one left by a copy that died is taken over.
    Claim claim(QString* error = nullptr);

    // Takes the lock, or hands the request line `request` to the copy that
    // holds it and waits for its answer, all within `timeout_ms`. A copy that
    // holds the lock but takes no connection, or closes it unanswered, is
    // starting (it listens once it has its application object) or ending (it
    // lets go of the lock last): the lock is tried again, so that this start
    // runs in the place of a copy that has just ended. Needs no application
    // object.
    struct Contact {
        Claim claim = Claim::Failed;
        InstanceAnswer answer;  // Second: the running copy's answer, or why none came
    };
    Contact claim_or_ask(const QString& request, int timeout_ms, QString* error = nullptr);

    // Takes requests, on this thread's event loop; only while holding the lock.
    bool listen(QString* error = nullptr);

    InstanceServer& server() { return server_; }
    QString socket_name() const { return socket_name_; }

    // Lets go of the lock and closes the socket (at exit).
    void release();

    // The socket for a settings folder: per user and per folder. On Unix the
    // socket sits in the folder itself when its path is short enough for a
    // socket, else under a name made from the user and the folder in the
    // user's runtime folder, or in /tmp when that is unset or too long too; on
    // Windows a pipe named likewise.
    static QString socket_name_for(const QString& config_dir);

private:
    QString socket_name_;
    QLockFile lock_;
    InstanceServer server_;
};

}  // namespace zelkora::desktop
