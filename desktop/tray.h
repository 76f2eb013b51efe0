#pragma once

#include <QIcon>
#include <QImageReader>

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace zelkora::desktop {

// One entry of the tray icon's menu. The action is called on the GUI thread,
// from inside the toolkit's menu handling.
struct TrayItem {
    QString label;
    std::function<void()> action;
};

struct TrayOptions {
    QString name;       // the icon's name
    QString title;      // hover title
    QString icon_path;  // image file
    std::vector<TrayItem> items;
    // A left click on the icon, called as an item's action is (empty: nothing).
    std::function<void()> activate;
};

// An icon in the system tray; destroying it takes it out of the tray.
class TrayIcon {
public:
    virtual ~TrayIcon() = default;
    // The hover text, in place of the title.
    virtual void set_tooltip(const QString& /*text*/) {}
    // A notification beside the icon (the toolkit's balloon, or the tray's
    // own way of showing one). A click on it calls `clicked`, as an item's
    // action is called. Where the desktop has a notification service, notices
    // go there instead (notifications.h).
    virtual void show_message(const QString& /*title*/, const QString& /*text*/,
                              std::function<void()> /*clicked*/) {}
};

// Makes a tray icon. An image that cannot be read gives nothing, with the
// reason in *error. With no tray to show it in yet, the reason is in *error
// too, but the icon is made where a tray that comes later (or again, after a
// restart) takes it up by itself.
using TrayFactory = std::function<std::unique_ptr<TrayIcon>(const TrayOptions& options, QString* error)>;

// The toolkit's tray icon. It lives on the GUI thread.
std::unique_ptr<TrayIcon> make_system_tray_icon(const TrayOptions& options, QString* error);

// The pictures of an icon file that a tray shows (up to 64 pixels; the
// smallest one when it has none that small): a null icon when it cannot be read.
QIcon tray_pictures(QImageReader& reader);

}  // namespace zelkora::desktop
