// The request channel on Windows: a named pipe through the toolkit's local
// socket, open to this user only (its access list). The client asks who
// serves the pipe and talks to its own user only: another user may have made
// a pipe by that name first.

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <vector>

#include "app/command_line.h"
#include "desktop/instance_parts.h"

namespace zelkora::desktop {

// Wraps a QLocalServer. Each accepted connection is reparented to server_ and driven by lambdas
// that share a per-connection timer.
class InstanceServer::Channel {
public:
    explicit Channel(InstanceServer& server) : server_(server) {}
    ~Channel() {
        close();
        drop_connections();
    }

    // Any earlier listener is dropped first. UserAccessOption limits the pipe to this user. On
    // failure listener_ is reset, so listening() reports false.
    bool listen(const QString& name, QString* error) {
        close();
        listener_ = std::make_unique<QLocalServer>();
        listener_->setSocketOptions(QLocalServer::UserAccessOption);
        if (!listener_->listen(name)) {
            if (error) *error = QStringLiteral("%1: %2").arg(name, listener_->errorString());
            listener_.reset();
            return false;
        }
        // Drains every pending connection, since one newConnection signal can stand for several.
        QObject::connect(listener_.get(), &QLocalServer::newConnection, &server_, [this] {
            while (QLocalSocket* socket = listener_->nextPendingConnection()) serve(socket);
        });
        return true;
    }

    // Destroying the QLocalServer closes the pipe; sockets already reparented to server_ live on.
    void close() { listener_.reset(); }
    bool listening() const { return listener_ != nullptr; }
    bool in_place() const { return listening(); }  // a pipe has no file to lose

    // Every served socket is a child of server_ through serve, so this reaches them all. abort
    // closes at once and discards any unwritten reply.
    void drop_connections() {
        for (QLocalSocket* socket : server_.findChildren<QLocalSocket*>()) socket->abort();
    }

private:
    void serve(QLocalSocket* socket) {
        // Ours, not the listener's: closing that must not pull a connection
        // away in the middle of its reply.
        socket->setParent(&server_);
        // The count already includes the new socket, so it is refused only once more than
        // kMaxConnections sockets would be open.
        if (server_.findChildren<QLocalSocket*>().size() > kMaxConnections) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        // As a child of the socket, the timer dies with it. It also records state: once stopped or
        // fired, the request counts as answered.
        auto* timeout = new QTimer(socket);
        timeout->setSingleShot(true);
        // After firing, the timer is inactive, so any later readyRead is ignored.
        QObject::connect(timeout, &QTimer::timeout, socket, [this, socket] {
            answer(socket, InstanceReply::failed(QStringLiteral("no request")));
        });
        timeout->start(kRequestTimeoutMs);
        // The socket deletes itself once disconnected, including after the disconnectFromServer in
        // answer.
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, &server_, [this, socket, timeout] {
            if (!timeout->isActive()) return;  // answered already
            if (!socket->canReadLine()) {
                // More than kMaxRequestBytes buffered without a newline means no acceptable line
                // can still arrive.
                if (socket->bytesAvailable() > kMaxRequestBytes) {
                    timeout->stop();
                    answer(socket, InstanceReply::failed(QStringLiteral("request too long")));
                }
                return;
            }
            timeout->stop();
            // readLine takes at most kMaxRequestBytes + 1 bytes, so a line passes only if its text
            // is at most kMaxRequestBytes long and its newline still fits. Otherwise the cut line
            // lacks its '\n'.
            const QByteArray raw = socket->readLine(kMaxRequestBytes + 1);
            if (!raw.endsWith('\n')) {
                answer(socket, InstanceReply::failed(QStringLiteral("request too long")));
                return;
            }
            // The length minus one drops the trailing newline.
            answer(socket, server_.reply_to(
                               std::string_view(raw.constData(), static_cast<std::size_t>(raw.size() - 1))));
        });
    }

    void answer(QLocalSocket* socket, const InstanceReply& reply) {
        // A client that has gone gets nothing, but the work still runs.
        if (socket->state() != QLocalSocket::ConnectedState) {
            // A zero-delay timer still runs the after_sent work when the client has already gone.
            if (reply.after_sent) QTimer::singleShot(0, &server_, reply.after_sent);
            return;
        }
        socket->write(InstanceServer::reply_line(reply));
        // The work waits for disconnected, which follows the reply being written out. The
        // connection is queued, so the work runs after the socket's own handling of that signal.
        if (reply.after_sent)
            QObject::connect(socket, &QLocalSocket::disconnected, &server_, reply.after_sent,
                             Qt::QueuedConnection);
        // Closes once the reply has been written out.
        socket->disconnectFromServer();
    }

    InstanceServer& server_;
    std::unique_ptr<QLocalServer> listener_;
};

InstanceServer::InstanceServer(QObject* parent)
    : QObject(parent), channel_(std::make_unique<Channel>(*this)) {}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::listen(const QString& name, QString* error) { return channel_->listen(name, error); }

void InstanceServer::close() { channel_->close(); }

bool InstanceServer::listening() const { return channel_->listening(); }

bool InstanceServer::in_place() const { return channel_->in_place(); }

void InstanceServer::drop_connections() { channel_->drop_connections(); }

namespace channel {

namespace {

// The user a process runs as (a TOKEN_USER); empty when it cannot be seen,
// as for most processes of another user.
std::vector<unsigned char> user_of(HANDLE process) {
    // Returns the raw TOKEN_USER buffer. The first GetTokenInformation call passes no buffer only
    // to learn the size needed.
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    // A size of 0 means the first call reported no size, so the result is treated as unreadable.
    const bool ok = size > 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size);
    CloseHandle(token);
    if (!ok) user.clear();
    return user;
}

// Whether the process that serves a connected pipe runs as this user; else
// `owner` says who it is, as far as can be seen.
bool served_by_this_user(qintptr pipe, QString* owner) {
    ULONG pid = 0;
    // Gives the PID of the process that created the server end of the pipe.
    if (!GetNamedPipeServerProcessId(reinterpret_cast<HANDLE>(pipe), &pid)) {
        *owner = QStringLiteral("an unknown user");
        return false;
    }
    std::vector<unsigned char> theirs;
    // Opening another user's process may fail; theirs then stays empty and the server counts as
    // foreign.
    if (HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid)) {
        theirs = user_of(process);
        CloseHandle(process);
    }
    const std::vector<unsigned char> ours = user_of(GetCurrentProcess());
    if (theirs.empty() || ours.empty()) {
        *owner = QStringLiteral("PID %1, a user that cannot be seen").arg(pid);
        return false;
    }
    const PSID their_sid = reinterpret_cast<const TOKEN_USER*>(theirs.data())->User.Sid;
    const PSID our_sid = reinterpret_cast<const TOKEN_USER*>(ours.data())->User.Sid;
    if (EqualSid(their_sid, our_sid)) return true;
    wchar_t name[256];
    wchar_t domain[256];
    // Both sizes count wchar_t characters. If the buffers are too small, LookupAccountSidW fails
    // and owner names only the PID.
    DWORD name_size = 256;
    DWORD domain_size = 256;
    SID_NAME_USE use;
    if (LookupAccountSidW(nullptr, their_sid, name, &name_size, domain, &domain_size, &use))
        *owner = QStringLiteral("%1\\%2, PID %3")
                     .arg(QString::fromWCharArray(domain), QString::fromWCharArray(name))
                     .arg(pid);
    else
        *owner = QStringLiteral("PID %1").arg(pid);
    return false;
}

// Connects to the pipe when this user serves it. Sets the outcome's
// connected, refused and foreign.
bool connect_to(const QString& socket_name, QLocalSocket& socket, const QDeadlineTimer& deadline,
                Try& result) {
    socket.connectToServer(socket_name);
    // refused is set only when no server was found or the connection was refused, which separates
    // "nobody listens" from other failures.
    if (!socket.waitForConnected(ms_left(deadline))) {
        result.refused = socket.error() == QLocalSocket::ServerNotFoundError ||
                         socket.error() == QLocalSocket::ConnectionRefusedError;
        result.answer.text = socket.errorString();
        return false;
    }
    QString owner;
    // On Windows, the socket descriptor is the pipe handle that served_by_this_user casts back to
    // a HANDLE.
    if (!served_by_this_user(socket.socketDescriptor(), &owner)) {
        // Aborting first means nothing is sent to a server run by another user.
        socket.abort();
        result.answer.foreign = true;
        result.answer.text =
            QStringLiteral("the pipe %1 belongs to another user (%2)").arg(socket.fullServerName(), owner);
        return false;
    }
    result.connected = true;
    return true;
}
}  // namespace

Try try_request(const QString& socket_name, const QByteArray& request_line, const QDeadlineTimer& deadline) {
    Try result;
    QLocalSocket socket;
    if (!connect_to(socket_name, socket, deadline, result)) return result;
    socket.write(request_line);
    while (!socket.canReadLine()) {
        // A reply is bounded by the same limit as a request.
        if (socket.bytesAvailable() > InstanceServer::kMaxRequestBytes) {
            result.answer.text = QStringLiteral("a reply too long");
            return result;
        }
        // closed separates a server that hung up from one that stayed connected past the deadline.
        if (deadline.hasExpired() || !socket.waitForReadyRead(ms_left(deadline))) {
            result.closed = socket.state() != QLocalSocket::ConnectedState;
            result.answer.text =
                result.closed ? QStringLiteral("closed without a reply") : QStringLiteral("no reply in time");
            return result;
        }
    }
    const QByteArray raw = socket.readLine(InstanceServer::kMaxRequestBytes + 1);
    const cli::RequestLine reply =
        cli::read_request_line(std::string_view(raw.constData(), static_cast<std::size_t>(raw.size())));
    result.answer.answered = true;
    result.answer.ok = reply.word == "ok";
    result.answer.text = QString::fromStdString(reply.argument);
    return result;
}

// True only when a connection is made within 200 ms and this user serves the pipe.
bool someone_listens(const QString& socket_name) {
    QLocalSocket socket;
    Try result;
    return connect_to(socket_name, socket, QDeadlineTimer(200), result);
}

// Pipes have no folder, so the name is built from the user name and the folder as the system
// resolves it. Two spellings of one folder give one name, while other users get other names. A
// folder whose canonical path is empty falls back to config_dir as given.
QString socket_name_for(const QString& config_dir) {
    const QString user = qEnvironmentVariable("USERNAME");
    const QString folder = QFileInfo(config_dir).canonicalFilePath();
    // The newline separator keeps the boundary between user and folder unambiguous before hashing.
    // Only the first 24 hex digits of the SHA-256 digest are used.
    const QByteArray key = (user + QLatin1Char('\n') + (folder.isEmpty() ? config_dir : folder)).toUtf8();
    return QStringLiteral("zelkora-%1-%2")
        .arg(user,
             QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24)));
}

}  // namespace channel

}  // namespace zelkora::desktop
