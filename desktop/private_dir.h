#pragma once

#include <QString>

namespace zelkora::desktop {

// The settings folder, checked before anything is read from it or written to
// it. It lives in a temporary folder that every user may write to, so a folder
// someone else put there (or a link to elsewhere) must not be trusted.
struct PrivateDir {
    QString path;
    bool usable = false;
    QString diagnostic;  // one line for standard output when not usable
    QString reason;      // why not, in a few words ("is a symbolic link")
};

// Creates `path` (and missing parents) when it does not exist, readable by the
// current user only, and checks that an existing one is ours.
PrivateDir prepare_config_dir(const QString& path);

}  // namespace zelkora::desktop
