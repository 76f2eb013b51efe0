#include "desktop/tray.h"

#include <algorithm>

#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QMenu>
#include <QSystemTrayIcon>

namespace zelkora::desktop {

namespace {

class SystemTrayIcon : public TrayIcon {
public:
    SystemTrayIcon(const TrayOptions& options, const QIcon& image) {
        for (const TrayItem& item : options.items) {
            QAction* action = menu_.addAction(item.label);
            QObject::connect(action, &QAction::triggered, action, [run = item.action] {
                if (run) run();
            });
        }
        icon_.setObjectName(options.name);
        icon_.setIcon(image);
        icon_.setToolTip(options.title);
        icon_.setContextMenu(&menu_);
        QObject::connect(&icon_, &QSystemTrayIcon::messageClicked, &icon_, [this] {
            if (message_clicked_) message_clicked_();
        });
        QObject::connect(&icon_, &QSystemTrayIcon::activated, &icon_,
                         [this, activate = options.activate](QSystemTrayIcon::ActivationReason reason) {
                             if (reason == QSystemTrayIcon::Trigger && activate) activate();
                             // An XEmbed tray's right click has shown the menu
                             // already, and most StatusNotifierItem hosts draw the
                             // exported menu themselves; a host that only asks the
                             // item for its menu (swaybar) gets it here, at the
                             // pointer.
                             if (reason == QSystemTrayIcon::Context && !menu_.isVisible())
                                 menu_.popup(QCursor::pos());
                         });
        icon_.show();
    }
    ~SystemTrayIcon() override { icon_.hide(); }

    void set_tooltip(const QString& text) override { icon_.setToolTip(text); }
    void show_message(const QString& title, const QString& text, std::function<void()> clicked) override {
        message_clicked_ = std::move(clicked);
        icon_.showMessage(title, text, icon_.icon(), kMessageMs);
    }

private:
    static constexpr int kMessageMs = 10000;  // the service's own rule may keep it longer
    QMenu menu_;                              // outlives the icon that shows it
    std::function<void()> message_clicked_;
    QSystemTrayIcon icon_;
};

}  // namespace

// The icon's 256-pixel picture alone would hold a quarter of a megabyte for
// as long as the program runs.
QIcon tray_pictures(QImageReader& reader) {
    constexpr int kLargestTrayPicture = 64;
    QIcon icon;
    QImage smallest;
    const int count = std::max(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToImage(i)) break;
        const QImage picture = reader.read();
        if (picture.isNull()) continue;
        const int side = std::max(picture.width(), picture.height());
        if (side <= kLargestTrayPicture) icon.addPixmap(QPixmap::fromImage(picture));
        else if (smallest.isNull() || side < std::max(smallest.width(), smallest.height())) smallest = picture;
    }
    if (icon.isNull() && !smallest.isNull()) icon.addPixmap(QPixmap::fromImage(smallest));
    return icon;
}

std::unique_ptr<TrayIcon> make_system_tray_icon(const TrayOptions& options, QString* error) {
    const auto fail = [error](const QString& why) -> std::unique_ptr<TrayIcon> {
        if (error) *error = why;
        return nullptr;
    };
    // Read here: QIcon itself says nothing about a file it cannot read.
    QImageReader reader(options.icon_path);
    const QIcon image = tray_pictures(reader);
    if (image.isNull()) {
        const QString why = reader.errorString();
        return fail(QStringLiteral("%1: %2").arg(options.icon_path, why.isEmpty() ? QStringLiteral("cannot be used as an icon") : why));
    }
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        // On X11 the toolkit docks a shown icon into any tray that appears
        // later; elsewhere no tray will come for it.
        const bool tray_may_come = QGuiApplication::platformName() == QLatin1String("xcb");
        const QString why = QStringLiteral("no system tray is available");
        if (!tray_may_come) return fail(why);
        if (error) *error = why;
    }
    return std::make_unique<SystemTrayIcon>(options, image);
}

}  // namespace zelkora::desktop
