// The lock on Windows: the toolkit's lock file, which its holder keeps open
// without letting anyone delete it. A lock file that can be deleted is held
// by nobody, whatever it says (an empty file, a process number that Windows
// has given to another program since).

#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include "desktop/instance_parts.h"

namespace zelkora::desktop {

struct SingleInstance::Lock::State {
    explicit State(const QString& path) : file(path) {
        // A copy may run for weeks: age makes no lock stale.
        file.setStaleLockTime(0);
    }
    QLockFile file;
};

SingleInstance::Lock::Lock(const QString& path) : path_(path), state_(std::make_unique<State>(path)) {}

SingleInstance::Lock::~Lock() { release(); }

bool SingleInstance::Lock::held() const { return state_->file.isLocked(); }

SingleInstance::Lock::Result SingleInstance::Lock::take(Holder* holder, QString* error, bool make) {
    QLockFile& file = state_->file;
    if (file.isLocked()) return Result::Taken;
    // Only asked: no lock file, nobody runs; the toolkit's lock would make one.
    if (!make && !QFileInfo::exists(path_)) return Result::Taken;
    if (file.tryLock(0)) return Result::Taken;
    if (file.error() == QLockFile::LockFailedError && file.removeStaleLockFile() && file.tryLock(0))
        return Result::Taken;
    if (file.error() != QLockFile::LockFailedError) {
        if (error) {
            *error = QStringLiteral("%1: %2").arg(path_, file.error() == QLockFile::PermissionError
                                                             ? QStringLiteral("cannot be made")
                                                             : QStringLiteral("cannot be written"));
        }
        return Result::Failed;
    }
    Holder named;
    QString app;
    if (file.getLockInfo(&named.pid, &named.host, &app))
        named.this_machine = named.host.isEmpty() || named.host == QSysInfo::machineHostName();
    if (holder) *holder = named;
    return named.this_machine ? Result::Held : Result::Elsewhere;
}

bool SingleInstance::Lock::remove_unusable(QString*) { return state_->file.removeStaleLockFile(); }

bool SingleInstance::Lock::in_place() const { return held(); }

void SingleInstance::Lock::release() {
    if (state_->file.isLocked()) state_->file.unlock();
}

}  // namespace zelkora::desktop
