#pragma once

#include <QString>
#include <QStringList>

namespace zelkora::desktop {

// The settings folder, checked before anything is read from it or written to
// it. Wherever it lives (the user's configuration folder; on Windows the
// temporary folder, which every user may write to), a folder someone else
// put there, or a link to elsewhere, must not be trusted.
struct PrivateDir {
    QString path;
    bool usable = false;
    QString diagnostic;  // one line to say (base::say) when not usable
    QString reason;      // why not, in a few words ("is a symbolic link")
};

// Creates `path` (and missing parents) when it does not exist, readable by the
// current user only, and checks that an existing one is ours.
PrivateDir prepare_config_dir(const QString& path);

// The same checks for any folder of this user's own that others must not
// reach (the socket's folder under /tmp): made when missing, 0700; refused
// when it is a link, no folder, or another user's (the reason names the
// owner). The diagnostic names the folder as `what`.
PrivateDir prepare_private_dir(const QString& path, const QString& what);

// The checks alone, nothing made or changed: `usable` false with an empty
// reason when there is nothing at `path`.
PrivateDir check_private_dir(const QString& path, const QString& what);

// What take_over_settings did: the names it copied, and one line to say
// (base::say) per file taken over or left behind.
struct TakeOver {
    QStringList taken;
    QStringList diagnostics;
};

// Earlier versions kept the settings in another folder (`from`). Each file of
// `names` that is missing in `to` (CONFIG_DIR, already prepared) and is a
// readable file in `from` is copied over, whole or not at all; the old one is
// left in place. `from` must pass the settings folder's checks (a folder, not
// a link, the user's own) and is not changed; a file there that is a link is
// not taken. Nothing happens when `from` and `to` are one folder.
TakeOver take_over_settings(const QString& from, const QString& to, const QStringList& names);

}  // namespace zelkora::desktop
