// The request channel on Unix: a stream socket in a folder of the user's
// own, served through the event loop's socket notifiers. Each side asks the
// system who the other side is (the peer's credentials) and talks to its own
// user only.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <map>
#include <optional>

#include "app/command_line.h"
#include "base/diagnostics.h"
#include "desktop/instance_parts.h"
#include "desktop/private_dir.h"

namespace zelkora::desktop {

namespace {

using base::system_reason;

const QString kSocketFolderWhat = QStringLiteral("the socket's folder");

// The longest path a socket address holds, its terminating zero aside.
constexpr qsizetype kLongestSocketPath = sizeof(sockaddr_un::sun_path) - 1;

bool fits_a_socket(const QString& path) { return QFile::encodeName(path).size() <= kLongestSocketPath; }

// Where sockets go whose settings folder's path is too long: a folder of this
// user's own under /tmp, the same whatever the environment says.
QString private_socket_folder() { return QStringLiteral("/tmp/zelkora-%1").arg(::geteuid()); }

sockaddr_un address_of(const QByteArray& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(),
                static_cast<std::size_t>(qMin(path.size(), kLongestSocketPath)));
    return address;
}

void set_nonblocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// The user on the other end of a connected socket; -1 when the system does
// not say.
long long peer_uid(int fd) {
#ifdef __linux__
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return -1;
    return credentials.uid;
#else
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(fd, &uid, &gid) != 0) return -1;
    return uid;
#endif
}

QString user_called(long long uid) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (uid >= 0 && ::getpwuid_r(static_cast<uid_t>(uid), &entry, buffer, sizeof buffer, &found) == 0 &&
        found)
        return QStringLiteral("%1, uid %2").arg(QString::fromLocal8Bit(found->pw_name)).arg(uid);
    return uid >= 0 ? QStringLiteral("uid %1").arg(uid) : QStringLiteral("an unknown user");
}

ssize_t send_some(int fd, const char* data, std::size_t size) {
#ifdef MSG_NOSIGNAL
    return ::send(fd, data, size, MSG_NOSIGNAL);
#else
    return ::send(fd, data, size, 0);
#endif
}

struct Inode {
    dev_t device = 0;
    ino_t number = 0;
    bool operator==(const Inode&) const = default;
};

std::optional<Inode> inode_at(const QByteArray& path) {
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) return std::nullopt;
    return Inode{st.st_dev, st.st_ino};
}

// The folder that holds the socket: the settings folder (checked at the
// start) or the private one under /tmp, which the running copy makes.
QString folder_of(const QString& socket_name) { return QFileInfo(socket_name).path(); }

}  // namespace

// ---- server

namespace {

// One request, from the first byte to the reply written out.
class Connection : public QObject {
public:
    Connection(InstanceServer& server, int fd, std::function<void(Connection*)> done)
        : server_(server), fd_(fd), done_(std::move(done)), reader_(fd, QSocketNotifier::Read) {
        QObject::connect(&reader_, &QSocketNotifier::activated, this, [this] { read_some(); });
        // A client that says nothing does not keep its connection.
        timeout_.setSingleShot(true);
        QObject::connect(&timeout_, &QTimer::timeout, this,
                         [this] { answer(InstanceReply::failed(QStringLiteral("no request"))); });
        timeout_.start(InstanceServer::kRequestTimeoutMs);
    }
    ~Connection() override { ::close(fd_); }

private:
    void read_some() {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            if (n <= 0) {  // gone before a whole line: nothing to carry out
                answer(InstanceReply::failed(QStringLiteral("no request")));
                return;
            }
            // At most one byte beyond the longest request: enough to tell.
            const qsizetype room = InstanceServer::kMaxRequestBytes + 1 - in_.size();
            in_.append(buffer, qMin<qsizetype>(n, room));
            if (const qsizetype end = in_.indexOf('\n'); end >= 0) {
                answer(server_.reply_to(std::string_view(in_.constData(), static_cast<std::size_t>(end))));
                return;
            }
            if (in_.size() > InstanceServer::kMaxRequestBytes) {
                answer(InstanceReply::failed(QStringLiteral("request too long")));
                return;
            }
        }
    }

    void answer(const InstanceReply& reply) {
        reader_.setEnabled(false);
        timeout_.stop();
        after_sent_ = reply.after_sent;
        out_ = InstanceServer::reply_line(reply);
        write_some();
    }

    void write_some() {
        while (!out_.isEmpty()) {
            const ssize_t n = send_some(fd_, out_.constData(), static_cast<std::size_t>(out_.size()));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!writer_) {
                    writer_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Write);
                    QObject::connect(writer_.get(), &QSocketNotifier::activated, this,
                                     [this] { write_some(); });
                }
                // The client must take its reply in time, or lose it.
                timeout_.disconnect();
                QObject::connect(&timeout_, &QTimer::timeout, this, [this] { finish(); });
                timeout_.start(InstanceServer::kRequestTimeoutMs);
                return;
            }
            if (n < 0) break;  // a client that has gone gets nothing, but the work still runs
            out_.remove(0, n);
        }
        finish();
    }

    void finish() {
        if (writer_) writer_->setEnabled(false);
        timeout_.stop();
        // The connection closes before the work after the reply runs: the
        // end of the process must not hold back the reply's end.
        ::shutdown(fd_, SHUT_RDWR);
        if (after_sent_) QTimer::singleShot(0, &server_, after_sent_);
        done_(this);
    }

    InstanceServer& server_;
    int fd_;
    std::function<void(Connection*)> done_;
    QSocketNotifier reader_;
    std::unique_ptr<QSocketNotifier> writer_;
    QTimer timeout_;
    QByteArray in_;
    QByteArray out_;
    std::function<void()> after_sent_;
};

}  // namespace

class InstanceServer::Channel {
public:
    explicit Channel(InstanceServer& server) : server_(server) {}
    ~Channel() {
        close();
        drop_connections();
    }

    bool listen(const QString& name, QString* error) {
        close();
        const auto fail = [&](const QString& why) {
            if (error) *error = why;
            return false;
        };
        const QString folder = folder_of(name);
        const PrivateDir dir = prepare_private_dir(folder, kSocketFolderWhat);
        if (!dir.usable) return fail(dir.diagnostic);
        const QByteArray path = QFile::encodeName(name);
        if (path.size() > kLongestSocketPath)
            return fail(QStringLiteral("%1: too long for a socket").arg(name));
        // We hold the lock, so a socket by this name is one a dead copy left.
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0 && ::unlink(path.constData()) != 0)
            return fail(QStringLiteral("%1 cannot be removed: %2").arg(name, system_reason(errno)));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0) return fail(QStringLiteral("no socket: %1").arg(system_reason(errno)));
        set_nonblocking(fd);
        const sockaddr_un address = address_of(path);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            const int err = errno;
            ::close(fd);
            return fail(QStringLiteral("%1 cannot be made: %2").arg(name, system_reason(err)));
        }
        ::chmod(path.constData(), 0600);  // this user only, whatever the umask
        if (::listen(fd, SOMAXCONN) != 0) {
            const int err = errno;
            ::close(fd);
            ::unlink(path.constData());
            return fail(QStringLiteral("%1 cannot listen: %2").arg(name, system_reason(err)));
        }
        fd_ = fd;
        path_ = path;
        inode_ = inode_at(path).value_or(Inode{});
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, &server_, [this] { accept_all(); });
        return true;
    }

    void close() {
        if (fd_ < 0) return;
        notifier_.reset();
        pause_.reset();
        // Only our own socket file goes: another copy's may stand there now.
        if (in_place()) ::unlink(path_.constData());
        ::close(fd_);
        fd_ = -1;
    }

    bool listening() const { return fd_ >= 0; }
    bool in_place() const { return fd_ >= 0 && inode_at(path_) == inode_; }

    void drop_connections() { connections_.clear(); }

private:
    void accept_all() {
        for (;;) {
            const int fd = ::accept(fd_, nullptr, nullptr);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                    pause_accepting();
                return;
            }
            set_nonblocking(fd);
            // Nobody but this user, and not more at once than we serve.
            if (peer_uid(fd) != static_cast<long long>(::geteuid()) ||
                connections_.size() >= static_cast<std::size_t>(kMaxConnections)) {
                ::close(fd);
                continue;
            }
            auto connection = std::make_unique<Connection>(server_, fd, [this](Connection* done) {
                // Deleted later: it is in the middle of its own call.
                if (const auto it = connections_.find(done); it != connections_.end()) {
                    it->second.release()->deleteLater();
                    connections_.erase(it);
                }
            });
            Connection* key = connection.get();
            connections_.emplace(key, std::move(connection));
        }
    }

    // Out of descriptors: the waiting connection would wake us at once, again
    // and again; it waits a moment instead.
    void pause_accepting() {
        notifier_->setEnabled(false);
        pause_ = std::make_unique<QTimer>();
        pause_->setSingleShot(true);
        QObject::connect(pause_.get(), &QTimer::timeout, &server_, [this] {
            if (notifier_) notifier_->setEnabled(true);
        });
        pause_->start(100);
    }

    InstanceServer& server_;
    int fd_ = -1;
    QByteArray path_;
    Inode inode_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QTimer> pause_;
    std::map<Connection*, std::unique_ptr<Connection>> connections_;
};

InstanceServer::InstanceServer(QObject* parent)
    : QObject(parent), channel_(std::make_unique<Channel>(*this)) {}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::listen(const QString& name, QString* error) { return channel_->listen(name, error); }

void InstanceServer::close() { channel_->close(); }

bool InstanceServer::listening() const { return channel_->listening(); }

bool InstanceServer::in_place() const { return channel_->in_place(); }

void InstanceServer::drop_connections() { channel_->drop_connections(); }

// ---- client

namespace channel {

namespace {

// Waits for `events` on `fd` until the deadline.
bool wait_for(int fd, short events, const QDeadlineTimer& deadline) {
    for (;;) {
        pollfd one{fd, events, 0};
        const int n = ::poll(&one, 1, ms_left(deadline));
        if (n < 0 && errno == EINTR) continue;
        return n > 0;
    }
}

struct Socket {
    int fd = -1;
    ~Socket() {
        if (fd >= 0) ::close(fd);
    }
};

// Connects to the socket when it is this user's. Sets the outcome's
// connected, refused and foreign.
bool connect_to(const QString& socket_name, Socket& socket, const QDeadlineTimer& deadline, Try& result) {
    const QString folder = folder_of(socket_name);
    const PrivateDir dir = check_private_dir(folder, kSocketFolderWhat);
    if (!dir.usable) {
        result.refused = dir.reason.isEmpty();  // no folder: nobody listens
        result.answer.foreign = !dir.reason.isEmpty();
        result.answer.text =
            dir.reason.isEmpty() ? QStringLiteral("%1 does not exist").arg(folder) : dir.diagnostic;
        return false;
    }
    const QByteArray path = QFile::encodeName(socket_name);
    socket.fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (socket.fd < 0) {
        result.answer.text = system_reason(errno);
        return false;
    }
    ::fcntl(socket.fd, F_SETFD, FD_CLOEXEC);
    // A connection waits while the running copy's queue is full: as long as
    // the deadline lets it.
    const int wait_ms = qMax(1, ms_left(deadline));
    timeval limit{wait_ms / 1000, (wait_ms % 1000) * 1000};
    ::setsockopt(socket.fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    const sockaddr_un address = address_of(path);
    int connected = -1;
    do {
        connected = ::connect(socket.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (connected != 0 && errno == EINTR && !deadline.hasExpired());
    if (connected != 0) {
        const int err = errno;
        result.refused = err == ENOENT || err == ECONNREFUSED;
        result.answer.text = system_reason(err);
        return false;
    }
    set_nonblocking(socket.fd);
    if (const long long uid = peer_uid(socket.fd); uid != static_cast<long long>(::geteuid())) {
        result.answer.foreign = true;
        result.answer.text =
            QStringLiteral("the socket %1 belongs to another user (%2)").arg(socket_name, user_called(uid));
        return false;
    }
    result.connected = true;
    return true;
}

}  // namespace

Try try_request(const QString& socket_name, const QByteArray& request_line, const QDeadlineTimer& deadline) {
    Try result;
    Socket socket;
    if (!connect_to(socket_name, socket, deadline, result)) return result;
    const char* next = request_line.constData();
    std::size_t left = static_cast<std::size_t>(request_line.size());
    while (left > 0) {
        const ssize_t n = send_some(socket.fd, next, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_for(socket.fd, POLLOUT, deadline))
            continue;
        if (n < 0) break;  // the reply may say why
        next += n;
        left -= static_cast<std::size_t>(n);
    }
    // One line back; what a reply could hold is bounded like a request.
    QByteArray reply;
    for (;;) {
        if (const qsizetype end = reply.indexOf('\n'); end >= 0) {
            const cli::RequestLine line =
                cli::read_request_line(std::string_view(reply.constData(), static_cast<std::size_t>(end)));
            result.answer.answered = true;
            result.answer.ok = line.word == "ok";
            result.answer.text =
                QString::fromUtf8(line.argument.data(), static_cast<qsizetype>(line.argument.size()));
            return result;
        }
        if (reply.size() > InstanceServer::kMaxRequestBytes) {
            result.answer.text = QStringLiteral("a reply too long");
            return result;
        }
        char buffer[4096];
        const ssize_t n = ::recv(socket.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            reply.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (wait_for(socket.fd, POLLIN, deadline)) continue;
            result.answer.text = QStringLiteral("no reply in time");
            return result;
        }
        result.closed = true;
        result.answer.text = QStringLiteral("closed without a reply");
        return result;
    }
}

bool someone_listens(const QString& socket_name) {
    Try result;
    Socket socket;
    return connect_to(socket_name, socket, QDeadlineTimer(200), result);
}

QString socket_name_for(const QString& config_dir) {
    // The folder as the system knows it: two spellings of one folder (a link
    // on the way) give one socket.
    const QString canonical = QFileInfo(config_dir).canonicalFilePath();
    const QString folder = canonical.isEmpty() ? QDir::cleanPath(config_dir) : canonical;
    const QString beside = QDir(folder).filePath(QStringLiteral("Zelkora.socket"));
    if (fits_a_socket(beside)) return beside;
    // A name for this folder, the same in every copy.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
    return QDir(private_socket_folder()).filePath(hash + QStringLiteral(".socket"));
}

}  // namespace channel

}  // namespace zelkora::desktop
