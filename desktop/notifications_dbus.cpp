// Notices through org.freedesktop.Notifications on the session bus.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <optional>

#include "desktop/notifications.h"

namespace zelkora::desktop {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// A service that is started on demand may take a while to answer the first time.
constexpr int kCallTimeoutMs = 5000;

class FreedesktopNotifier : public QObject, public Notifier {
    Q_OBJECT
public:
    FreedesktopNotifier() : bus_(QDBusConnection::sessionBus()) {
        if (!bus_.isConnected()) return;
        // Only the owner of the service's name is heard: the bus tells the
        // sender of every signal, and Qt matches it against that name.
        bus_.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                     SLOT(action_invoked(uint, QString)));
        bus_.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                     SLOT(notification_closed(uint, uint)));
    }

    void notify(const QString& title, const QString& text, std::function<void()> clicked,
                std::function<void()> unavailable) override {
        Notice notice{title, text, std::move(clicked), std::move(unavailable)};
        // One call at a time, so that the next one knows which notice to replace.
        if (in_flight_) {
            queued_ = std::move(notice);
            return;
        }
        send(std::move(notice));
    }

private Q_SLOTS:
    void action_invoked(uint id, const QString& key) {
        if (id == 0 || id != shown_id_ || key != QLatin1String("default")) return;
        if (clicked_) clicked_();
    }
    void notification_closed(uint id, uint /*reason*/) {
        if (id != 0 && id == shown_id_) {
            shown_id_ = 0;
            clicked_ = nullptr;
        }
    }

private:
    struct Notice {
        QString title;
        QString text;
        std::function<void()> clicked;
        std::function<void()> unavailable;
    };

    void send(Notice notice) {
        if (!bus_.isConnected()) {
            if (notice.unavailable) notice.unavailable();
            return;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
        QVariantMap hints;
        hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("zelkora"));
        // The default action is what a click on the notice does; the second
        // word is its label where a service shows actions as buttons or a menu.
        const QStringList actions{QStringLiteral("default"), QStringLiteral("显示")};
        call << QStringLiteral("Zelkora") << shown_id_ << QStringLiteral("zelkora") << notice.title << notice.text
             << actions << hints << -1;
        in_flight_ = true;
        auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kCallTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, notice = std::move(notice)](QDBusPendingCallWatcher* finished) {
                    finished->deleteLater();
                    in_flight_ = false;
                    const QDBusPendingReply<uint> reply = *finished;
                    if (reply.isError()) {
                        shown_id_ = 0;
                        clicked_ = nullptr;
                        if (notice.unavailable) notice.unavailable();
                    } else {
                        shown_id_ = reply.value();
                        clicked_ = notice.clicked;
                    }
                    if (queued_) {
                        Notice next = std::move(*queued_);
                        queued_.reset();
                        send(std::move(next));
                    }
                });
    }

    QDBusConnection bus_;
    uint shown_id_ = 0;  // the notice on the screen, by the service's number; 0: none
    std::function<void()> clicked_;
    bool in_flight_ = false;
    std::optional<Notice> queued_;
};

}  // namespace

std::unique_ptr<Notifier> make_desktop_notifier() { return std::make_unique<FreedesktopNotifier>(); }

}  // namespace zelkora::desktop

#include "notifications_dbus.moc"
