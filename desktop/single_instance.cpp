#include "desktop/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QThread>
#include <QTimer>

#include "app/command_line.h"
#include "base/diagnostics.h"
#include "desktop/instance_parts.h"
#include "desktop/private_dir.h"

namespace zelkora::desktop {

namespace {

QString one_line(QString text) {
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

void pause_before_trying_again(const QDeadlineTimer& deadline) {
    QThread::msleep(static_cast<unsigned long>(qMin(20, ms_left(deadline))));
}

QByteArray request_line_of(const QString& request) { return one_line(request).toUtf8() + '\n'; }

}  // namespace

// ---- server: what is common to every platform's channel

void InstanceServer::handle(const QString& name, Handler handler) { handlers_[name] = std::move(handler); }

InstanceReply InstanceServer::reply_to(std::string_view line) {
    const cli::RequestLine request = cli::read_request_line(line);
    if (request.word.empty()) return InstanceReply::failed(QStringLiteral("empty request"));
    const QString command = QString::fromStdString(request.word);
    const auto handler = handlers_.find(command);
    if (handler == handlers_.end())
        return InstanceReply::failed(QStringLiteral("unknown command: %1").arg(command));
    return handler->second(QString::fromStdString(request.argument));
}

QByteArray InstanceServer::reply_line(const InstanceReply& reply) {
    QString line = reply.ok ? QStringLiteral("ok") : QStringLiteral("error");
    if (!reply.text.isEmpty()) line += QLatin1Char(' ') + one_line(reply.text);
    return line.toUtf8() + '\n';
}

// ---- client

InstanceAnswer ask_running_instance(const QString& socket_name, const QString& command,
                                    const QString& argument, int timeout_ms) {
    const QDeadlineTimer deadline(timeout_ms);
    const QString request =
        QString::fromStdString(cli::request_line_text({command.toStdString(), argument.toStdString()}));
    for (;;) {
        const channel::Try attempt = channel::try_request(socket_name, request_line_of(request), deadline);
        if (attempt.connected || attempt.answer.foreign || deadline.hasExpired()) return attempt.answer;
        // Not listening yet (it holds the lock and is on its way), or gone.
        pause_before_trying_again(deadline);
    }
}

// ---- lock

SingleInstance::SingleInstance(const QString& config_dir, Use use)
    : dir_(config_dir),
      use_(use),
      socket_name_(socket_name_for(config_dir)),
      lock_(std::make_unique<Lock>(QDir(config_dir).filePath(QString::fromLatin1(kLockFileName)))) {}

SingleInstance::~SingleInstance() { release(); }

QString SingleInstance::lock_file() const { return lock_->path(); }

SingleInstance::Claim SingleInstance::claim(QString* error) {
    if (lock_->held()) return Claim::First;
    for (int attempt = 0;; ++attempt) {
        switch (lock_->take(&holder_, error, use_ == Use::Run)) {
            case Lock::Result::Taken:
                return Claim::First;
            case Lock::Result::Held:
                return Claim::Second;
            case Lock::Result::Elsewhere:
                return Claim::Elsewhere;
            case Lock::Result::Failed:
                return Claim::Failed;
            case Lock::Result::Unusable:
                break;
        }
        // A lock file we cannot open cannot be held by a copy of ours either,
        // unless it changed under a running copy: one that answers.
        if (channel::someone_listens(socket_name_)) {
            holder_ = {};
            return Claim::Second;
        }
        if (attempt > 0 || use_ == Use::AskOnly || !lock_->remove_unusable(error)) return Claim::Failed;
    }
}

SingleInstance::Contact SingleInstance::claim_or_ask(const QString& request, int timeout_ms, QString* error) {
    const QDeadlineTimer deadline(timeout_ms);
    const QByteArray line = request_line_of(request);
    for (;;) {
        Contact contact;
        contact.claim = claim(error);
        contact.holder = holder_;
        if (contact.claim == Claim::First || contact.claim == Claim::Elsewhere) return contact;
        const channel::Try attempt = channel::try_request(socket_name_, line, deadline);
        contact.answer = attempt.answer;
        if (contact.claim == Claim::Failed) {
            // No lock to be had (a full disk, no rights): a copy that answers
            // is running all the same, and a second must not.
            if (attempt.answer.answered || attempt.answer.foreign) contact.claim = Claim::Second;
            return contact;
        }
        if (attempt.answer.foreign) return contact;
        // A copy that took the request and has not answered in time is stuck.
        if ((attempt.connected && !attempt.closed) || deadline.hasExpired()) {
            contact.starting = attempt.refused;
            return contact;
        }
        pause_before_trying_again(deadline);
    }
}

namespace {
constexpr int kFirstRetryMs = 2000;
constexpr int kLongestRetryMs = 60000;
constexpr int kSettleMs = 200;
}  // namespace

bool SingleInstance::listen(QString* error) { return server_.listen(socket_name_, error); }

void SingleInstance::release() {
    retry_.reset();
    watcher_.reset();
    server_.close();
    lock_->release();
}

QString SingleInstance::socket_name_for(const QString& config_dir) {
    return channel::socket_name_for(config_dir);
}

// ---- kept in place

void SingleInstance::keep_in_place(std::function<void()> remade) {
    remade_ = std::move(remade);
    watcher_ = std::make_unique<QFileSystemWatcher>();
    retry_ = std::make_unique<QTimer>();
    retry_->setSingleShot(true);
    QObject::connect(retry_.get(), &QTimer::timeout, watcher_.get(), [this] { check_in_place(); });
    // A look once the folder has been quiet for a moment: a folder being
    // emptied file by file (rm -rf) is not filled again under the remover's
    // hands, which would make the removal fail.
    QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, watcher_.get(),
                     [this](const QString&) { retry_->start(kSettleMs); });
    watch_folders();
}

void SingleInstance::watch_folders() {
    // The watch of a folder that went has gone with it.
    for (const QString& folder : {dir_, QFileInfo(socket_name_).path()})
        if (QFileInfo(folder).isDir() && !watcher_->directories().contains(folder)) watcher_->addPath(folder);
}

void SingleInstance::check_in_place() {
    // keep_in_place is for the copy that runs: it holds the lock and listens.
    const bool lock_there = lock_->held() && lock_->in_place();
    const bool socket_there = server_.listening() && server_.in_place();
    if (lock_there && socket_there) {
        watch_folders();
        return;
    }
    // What went, for the line that says it came back.
    const QString gone = !QFileInfo(dir_).isDir() ? QStringLiteral("the settings folder %1").arg(dir_)
                         : !lock_there            ? lock_->path()
                                                  : socket_name_;
    // The folder first, with the checks of the start; then the lock in it,
    // and the socket.
    QString trouble;
    const PrivateDir dir = prepare_config_dir(dir_);
    if (!dir.usable) {
        trouble = dir.diagnostic;
    } else {
        QString error;
        if (!lock_there) {
            lock_->release();
            switch (lock_->take(&holder_, &error, true)) {
                case Lock::Result::Taken:
                    break;
                case Lock::Result::Held:
                case Lock::Result::Elsewhere:
                    trouble = QStringLiteral("%1 was taken away, and another copy holds it now (%2)")
                                  .arg(lock_->path(), holder_.pid ? QStringLiteral("PID %1").arg(holder_.pid)
                                                                  : QStringLiteral("PID unknown"));
                    break;
                case Lock::Result::Unusable:
                case Lock::Result::Failed:
                    trouble =
                        QStringLiteral("%1 was taken away and cannot be made again%2")
                            .arg(lock_->path(), error.isEmpty() ? QString() : QStringLiteral(": ") + error);
                    break;
            }
        }
        if (trouble.isEmpty() && !(lock_there && socket_there) && !server_.listen(socket_name_, &error))
            trouble = QStringLiteral("cannot take requests: %1").arg(error);
    }
    watch_folders();
    if (!trouble.isEmpty()) {
        if (trouble != last_trouble_) base::say(trouble);
        last_trouble_ = trouble;
        // Nothing may be left to watch: look again later, less often each time.
        retry_ms_ = retry_ms_ == 0 ? kFirstRetryMs : qMin(2 * retry_ms_, kLongestRetryMs);
        retry_->start(retry_ms_);
        return;
    }
    // Said once, in place of whatever trouble came before it.
    base::say(last_trouble_.isEmpty() ? QStringLiteral("%1 was deleted; made again").arg(gone)
                                      : QStringLiteral("%1 made again").arg(gone));
    last_trouble_.clear();
    retry_ms_ = 0;
    retry_->stop();
    if (remade_) remade_();
}

}  // namespace zelkora::desktop
