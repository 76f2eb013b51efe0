#pragma once

#include <QByteArray>
#include <QString>

namespace zelkora::config {

// One settings file read whole. Only a regular file is read, and it is
// opened so that nothing can make the open or the read wait (a FIFO or a
// device under the file's name would hold the start for ever); a file bigger
// than the limit is not read at all.
struct SettingsFileRead {
    enum class Status {
        Missing,     // nothing by that name (or a link to nothing)
        Read,        // `bytes` holds it
        NotAFile,    // something else stands there: `reason` says what ("a FIFO")
        TooBig,      // more than the limit: `reason` says how big
        Unreadable,  // `reason`: the system's words
    };
    Status status = Status::Missing;
    QByteArray bytes;
    QString reason;
};
SettingsFileRead read_settings_file(const QString& path, qint64 max_bytes);

}  // namespace zelkora::config
