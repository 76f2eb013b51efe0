#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string_view>

class QFileSystemWatcher;
class QTimer;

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
// with "error <why>". Both ends belong to one user: on Unix each side asks
// the system who the other is and talks to nobody else.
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
    // Connections served at once; one more is closed unanswered, so that a
    // flood of idle connections uses up neither descriptors nor the event
    // loop.
    static constexpr int kMaxConnections = 256;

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
    bool listening() const;
    // Whether the socket listened on is still where it was made (a folder
    // emptied by hand, or a cleaner of /tmp, may have taken it away).
    bool in_place() const;
    // Ends every connection at once, answered or not, as the end of the
    // process does.
    void drop_connections();

    // The reply to one request line, its line feed taken off.
    InstanceReply reply_to(std::string_view line);
    // The reply line, line feed included.
    static QByteArray reply_line(const InstanceReply& reply);

private:
    class Channel;  // one per platform
    std::unique_ptr<Channel> channel_;
    std::map<QString, Handler> handlers_;
};

// The other side: one request to the running copy. The connection is tried
// again while the running copy is still starting up (it may hold the lock
// before it listens); everything, the reply included, within `timeout_ms`.
// Needs no application object.
struct InstanceAnswer {
    bool answered = false;  // a reply line came
    bool ok = false;        // and it began with "ok"
    QString text;           // the reply's text (as it came); why no reply came otherwise
    bool foreign = false;   // the socket, or its folder, is another user's: `text` says whose
};
InstanceAnswer ask_running_instance(const QString& socket_name, const QString& command,
                                    const QString& argument, int timeout_ms);

// One running copy per settings folder: a lock in the folder tells who runs,
// and the running copy takes requests on its socket.
//
// The lock is the system's lock on the file Zelkora.lock (flock on Unix),
// which ends with the process that holds it, however it ends; it needs no
// room on the disk. The file says who took it last (process, host, machine),
// for the messages and for folders that several machines share.
class SingleInstance {
public:
    static constexpr const char* kLockFileName = "Zelkora.lock";

    // Run: a start that runs unless another copy does. AskOnly: a command
    // that does nothing when no copy runs (--quit): the lock is only tried,
    // never made nor written, so that nothing in the folder changes.
    enum class Use { Run, AskOnly };
    explicit SingleInstance(const QString& config_dir, Use use = Use::Run);
    ~SingleInstance();

    enum class Claim {
        First,      // this copy runs: it holds the lock
        Second,     // another copy on this machine holds the lock
        Elsewhere,  // the lock file names a copy on another machine (a shared folder)
        Failed,     // the lock could not be made (*error says why); nobody is kept out
    };
    // Who took the lock last, as its file says.
    struct Holder {
        qint64 pid = 0;  // 0: the file names none
        QString host;
        bool this_machine = true;
        qint64 seconds_held = -1;  // since it was taken; -1 when not known
    };

    // Takes the lock unless a live process holds it. The file's content
    // decides nothing on this machine (an empty file, a dead process's or a
    // reused number are all taken over); a file that cannot be opened is made
    // anew when no copy answers on the socket.
    Claim claim(QString* error = nullptr);
    const Holder& holder() const { return holder_; }

    // Takes the lock, or hands the request line `request` to the copy that
    // holds it and waits for its answer, all within `timeout_ms`. A copy that
    // holds the lock but takes no connection, or closes it unanswered, is
    // starting (it listens once its event loop runs) or ending (it lets go of
    // the lock last): the lock is tried again, so that this start runs in the
    // place of a copy that has just ended. When the lock cannot be made at
    // all, a copy that answers on the socket still takes the request. Needs
    // no application object.
    struct Contact {
        Claim claim = Claim::Failed;
        InstanceAnswer answer;  // Second: the running copy's answer, or why none came
        bool starting = false;  // Second: it holds the lock and does not listen yet
        Holder holder;          // Second, Elsewhere: who holds the lock
    };
    Contact claim_or_ask(const QString& request, int timeout_ms, QString* error = nullptr);

    // Takes requests, on this thread's event loop; only while holding the lock.
    bool listen(QString* error = nullptr);

    // While this copy runs: when the settings folder, the lock or the socket
    // is taken away, they are made again (with the checks of the start) and
    // `remade` runs, so that the files are written again too. Trouble is said
    // in one line per reason.
    void keep_in_place(std::function<void()> remade);

    InstanceServer& server() { return server_; }
    QString socket_name() const { return socket_name_; }
    QString lock_file() const;

    // Lets go of the lock and closes the socket (at exit).
    void release();

    // The socket for a settings folder, the same for every process of this
    // user whatever its environment. On Unix the socket sits in the folder
    // itself when its path fits a socket address, else in a folder of the
    // user's own under /tmp (zelkora-<uid>, mode 0700, checked as the settings
    // folder is) under a name made from the folder; on Windows a pipe named
    // from the user and the folder.
    static QString socket_name_for(const QString& config_dir);

private:
    class Lock;  // one per platform
    void check_in_place();
    void watch_folders();

    QString dir_;
    Use use_;
    QString socket_name_;
    std::unique_ptr<Lock> lock_;
    Holder holder_;
    InstanceServer server_;
    std::unique_ptr<QFileSystemWatcher> watcher_;
    std::function<void()> remade_;
    QString last_trouble_;
    std::unique_ptr<QTimer> retry_;  // after trouble, until it is mended
    int retry_ms_ = 0;
};

}  // namespace zelkora::desktop
