#include "desktop/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#ifndef Q_OS_WIN
#include <sys/un.h>
#include <unistd.h>
#endif

#include "app/command_line.h"

namespace zelkora::desktop {

namespace {

std::string_view as_view(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

QString one_line(QString text) {
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// A name for this user and folder, the same in every copy.
QString hashed_name(const QString& user, const QString& config_dir) {
    const QString folder = QFileInfo(config_dir).canonicalFilePath();
    const QByteArray key = (user + QLatin1Char('\n') + (folder.isEmpty() ? config_dir : folder)).toUtf8();
    return QStringLiteral("zelkora-%1-%2")
        .arg(user,
             QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24)));
}

#ifndef Q_OS_WIN
// The longest socket path the toolkit takes: two bytes fewer than a socket
// address holds (108 on Linux). Both ends refuse a longer one, so a running
// copy could neither listen on it nor be reached there.
constexpr qsizetype kLongestSocketPath = sizeof(sockaddr_un::sun_path) - 2;

bool fits_a_socket(const QString& path) { return QFile::encodeName(path).size() <= kLongestSocketPath; }
#endif

}  // namespace

// ---- server

InstanceServer::InstanceServer(QObject* parent) : QObject(parent) {}

InstanceServer::~InstanceServer() { close(); }

void InstanceServer::handle(const QString& name, Handler handler) { handlers_[name] = std::move(handler); }

bool InstanceServer::listen(const QString& name, QString* error) {
    close();
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket by this name is one a dead copy left.
    QLocalServer::removeServer(name);
    if (!server_->listen(name)) {
        if (error) *error = server_->errorString();
        delete server_;
        server_ = nullptr;
        return false;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) serve(socket);
    });
    return true;
}

void InstanceServer::close() {
    if (!server_) return;
    server_->close();  // removes the socket file
    delete server_;
    server_ = nullptr;
}

void InstanceServer::serve(QLocalSocket* socket) {
    // Ours, not the listening server's: closing that must not pull a
    // connection away in the middle of its reply.
    socket->setParent(this);
    // A client that says nothing does not keep its connection.
    auto* timeout = new QTimer(socket);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, socket,
            [this, socket] { answer(socket, InstanceReply::failed(QStringLiteral("no request"))); });
    timeout->start(kRequestTimeoutMs);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, timeout] {
        if (!timeout->isActive()) return;  // answered already
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kMaxRequestBytes) {
                timeout->stop();
                answer(socket, InstanceReply::failed(QStringLiteral("request too long")));
            }
            return;
        }
        timeout->stop();
        const QByteArray raw = socket->readLine(kMaxRequestBytes + 1);
        if (!raw.endsWith('\n')) {
            answer(socket, InstanceReply::failed(QStringLiteral("request too long")));
            return;
        }
        const cli::RequestLine request = cli::read_request_line(as_view(raw));
        if (request.word.empty()) {
            answer(socket, InstanceReply::failed(QStringLiteral("empty request")));
            return;
        }
        const QString command = QString::fromStdString(request.word);
        const auto handler = handlers_.find(command);
        if (handler == handlers_.end()) {
            answer(socket, InstanceReply::failed(QStringLiteral("unknown command: %1").arg(command)));
            return;
        }
        answer(socket, handler->second(QString::fromStdString(request.argument)));
    });
}

void InstanceServer::answer(QLocalSocket* socket, const InstanceReply& reply) {
    // A client that has gone gets nothing, but the work still runs.
    if (socket->state() != QLocalSocket::ConnectedState) {
        if (reply.after_sent) QTimer::singleShot(0, this, reply.after_sent);
        return;
    }
    QString line = reply.ok ? QStringLiteral("ok") : QStringLiteral("error");
    if (!reply.text.isEmpty()) line += QLatin1Char(' ') + one_line(reply.text);
    socket->write(line.toUtf8() + '\n');
    if (reply.after_sent) {
        connect(socket, &QLocalSocket::disconnected, this, reply.after_sent, Qt::QueuedConnection);
    }
    // Closes once the reply has been written out.
    socket->disconnectFromServer();
}

// ---- client

namespace {

int left_of(const QDeadlineTimer& deadline) { return static_cast<int>(deadline.remainingTime()); }

struct Try {
    bool connected = false;
    bool closed = false;  // by the other side, without a reply
    InstanceAnswer answer;
};

// One connection: the request line out, the reply line back, before the
// deadline. A local socket connects at once or not at all.
Try try_request(const QString& socket_name, const QString& request, const QDeadlineTimer& deadline) {
    Try result;
    QLocalSocket socket;
    socket.connectToServer(socket_name);
    if (!socket.waitForConnected(left_of(deadline))) {
        result.answer.text = socket.errorString();
        return result;
    }
    result.connected = true;
    socket.write(one_line(request).toUtf8() + '\n');
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(left_of(deadline))) {
            result.closed = socket.state() != QLocalSocket::ConnectedState;
            result.answer.text =
                result.closed ? QStringLiteral("closed without a reply") : QStringLiteral("no reply in time");
            return result;
        }
    }
    const cli::RequestLine reply = cli::read_request_line(as_view(socket.readLine()));
    result.answer.answered = true;
    result.answer.ok = reply.word == "ok";
    result.answer.text = QString::fromStdString(reply.argument);
    return result;
}

void pause_before_trying_again(const QDeadlineTimer& deadline) {
    QThread::msleep(static_cast<unsigned long>(qMin(20, left_of(deadline))));
}

}  // namespace

InstanceAnswer ask_running_instance(const QString& socket_name, const QString& command,
                                    const QString& argument, int timeout_ms) {
    const QDeadlineTimer deadline(timeout_ms);
    const QString request =
        QString::fromStdString(cli::request_line_text({command.toStdString(), argument.toStdString()}));
    for (;;) {
        const Try attempt = try_request(socket_name, request, deadline);
        if (attempt.connected || deadline.hasExpired()) return attempt.answer;
        // Not listening yet (it holds the lock and is on its way), or gone.
        pause_before_trying_again(deadline);
    }
}

// ---- lock

SingleInstance::SingleInstance(const QString& config_dir)
    : socket_name_(socket_name_for(config_dir)),
      lock_(QDir(config_dir).filePath(QString::fromLatin1(kLockFileName))) {
    // A copy may run for weeks: only a lock whose process is gone is stale.
    lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() { release(); }

SingleInstance::Claim SingleInstance::claim(QString* error) {
    if (lock_.isLocked()) return Claim::First;
    if (!lock_.tryLock(0)) {
        if (lock_.error() == QLockFile::LockFailedError) return Claim::Second;
        if (error) {
            *error =
                QStringLiteral("%1: %2").arg(lock_.fileName(), lock_.error() == QLockFile::PermissionError
                                                                   ? QStringLiteral("cannot be made")
                                                                   : QStringLiteral("cannot be written"));
        }
        return Claim::Failed;
    }
    return Claim::First;
}

SingleInstance::Contact SingleInstance::claim_or_ask(const QString& request, int timeout_ms, QString* error) {
    const QDeadlineTimer deadline(timeout_ms);
    for (;;) {
        Contact contact;
        contact.claim = claim(error);
        if (contact.claim != Claim::Second) return contact;
        const Try attempt = try_request(socket_name_, request, deadline);
        contact.answer = attempt.answer;
        // A copy that took the request and has not answered in time is stuck.
        if ((attempt.connected && !attempt.closed) || deadline.hasExpired()) return contact;
        pause_before_trying_again(deadline);
    }
}

bool SingleInstance::listen(QString* error) { return server_.listen(socket_name_, error); }

void SingleInstance::release() {
    server_.close();
    if (lock_.isLocked()) lock_.unlock();
}

QString SingleInstance::socket_name_for(const QString& config_dir) {
#ifdef Q_OS_WIN
    return hashed_name(qEnvironmentVariable("USERNAME"), config_dir);
#else
    const QString beside = QDir(QDir::cleanPath(config_dir)).filePath(QStringLiteral("Zelkora.socket"));
    if (fits_a_socket(beside)) return beside;
    const QString name = hashed_name(QString::number(::geteuid()), config_dir) + QStringLiteral(".socket");
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        const QString there = QDir(runtime).filePath(name);
        if (fits_a_socket(there)) return there;
    }
    return QDir(QStringLiteral("/tmp")).filePath(name);
#endif
}

}  // namespace zelkora::desktop
