#include "desktop/single_instance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <set>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace zelkora::desktop {

namespace {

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
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        const QString command = space < 0 ? line : line.left(space);
        const QString argument = space < 0 ? QString() : line.mid(space + 1).trimmed();
        if (command.isEmpty()) {
            answer(socket, InstanceReply::failed(QStringLiteral("empty request")));
            return;
        }
        const auto handler = handlers_.find(command);
        if (handler == handlers_.end()) {
            answer(socket, InstanceReply::failed(QStringLiteral("unknown command: %1").arg(command)));
            return;
        }
        answer(socket, handler->second(argument));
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
    const QString line = QString::fromUtf8(socket.readLine()).trimmed();
    result.answer.answered = true;
    const qsizetype space = line.indexOf(QLatin1Char(' '));
    const QString word = space < 0 ? line : line.left(space);
    result.answer.ok = word == QStringLiteral("ok");
    result.answer.text = space < 0 ? QString() : line.mid(space + 1);
    return result;
}

void pause_before_trying_again(const QDeadlineTimer& deadline) {
    QThread::msleep(static_cast<unsigned long>(qMin(20, left_of(deadline))));
}

}  // namespace

InstanceAnswer ask_running_instance(const QString& socket_name, const QString& command,
                                    const QString& argument, int timeout_ms) {
    const QDeadlineTimer deadline(timeout_ms);
    const QString request = argument.isEmpty() ? command : command + QLatin1Char(' ') + argument;
    for (;;) {
        const Try attempt = try_request(socket_name, request, deadline);
        if (attempt.connected || deadline.hasExpired()) return attempt.answer;
        // Not listening yet (it holds the lock and is on its way), or gone.
        pause_before_trying_again(deadline);
    }
}

// ---- lock

namespace {

// The lock files this process holds, by path.
std::set<QString>& locks_held_here() {
    static std::set<QString> held;
    return held;
}

// What this machine's locks name as their host.
QString lock_host_here() {
    static const QString host = [] {
        QTemporaryDir dir;
        QLockFile probe(dir.filePath(QStringLiteral("probe.lock")));
        QString name;
        if (probe.tryLock(0)) probe.getLockInfo(nullptr, &name, nullptr);
        return name;
    }();
    return host;
}

// A lock naming this very process, which holds no lock there, was left by an
// earlier process that had the same id: Wine gives the processes of a new
// session the same small ids again, a container its first process too. The
// toolkit takes it for a live lock, since this process is running.
bool left_under_this_process_id(const QLockFile& lock) {
    qint64 pid = 0;
    QString host;
    if (locks_held_here().count(lock.fileName()) != 0 || !lock.getLockInfo(&pid, &host, nullptr))
        return false;
    return pid == QCoreApplication::applicationPid() && host == lock_host_here();
}

}  // namespace

SingleInstance::SingleInstance(const QString& config_dir)
    : socket_name_(socket_name_for(config_dir)),
      lock_(QDir(config_dir).filePath(QString::fromLatin1(kLockFileName))) {
    // A copy may run for weeks: only a lock whose process is gone is stale.
    lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() { release(); }

SingleInstance::Claim SingleInstance::claim(QString* error) {
    if (lock_.isLocked()) return Claim::First;
    if (!lock_.tryLock(0) && lock_.error() == QLockFile::LockFailedError &&
        left_under_this_process_id(lock_)) {
        lock_.removeStaleLockFile();
        lock_.tryLock(0);
    }
    if (!lock_.isLocked()) {
        if (lock_.error() == QLockFile::LockFailedError) return Claim::Second;
        if (error) {
            *error =
                QStringLiteral("%1: %2").arg(lock_.fileName(), lock_.error() == QLockFile::PermissionError
                                                                   ? QStringLiteral("cannot be made")
                                                                   : QStringLiteral("cannot be written"));
        }
        return Claim::Failed;
    }
    locks_held_here().insert(lock_.fileName());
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
    if (!lock_.isLocked()) return;
    lock_.unlock();
    locks_held_here().erase(lock_.fileName());
}

QString SingleInstance::socket_name_for(const QString& config_dir) {
#ifdef Q_OS_WIN
    return hashed_name(qEnvironmentVariable("USERNAME"), config_dir);
#else
    // A socket address holds 108 bytes, the final zero included, and the
    // socket is first made in a folder named after it with 7 more characters.
    const QString beside = QDir(QDir::cleanPath(config_dir)).filePath(QStringLiteral("Zelkora.socket"));
    if (QFile::encodeName(beside).size() < 96) return beside;
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QDir::isAbsolutePath(runtime)) runtime = QStringLiteral("/tmp");
    return QDir(runtime).filePath(hashed_name(QString::number(::geteuid()), config_dir) +
                                  QStringLiteral(".socket"));
#endif
}

}  // namespace zelkora::desktop
