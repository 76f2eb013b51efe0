// The lock on Windows: the toolkit's lock file, which its holder keeps open
// without letting anyone delete it. A lock file that can be deleted is held
// by nobody, whatever it says (an empty file, a process number that Windows
// has given to another program since).

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include <mutex>
#include <set>

#include "desktop/instance_parts.h"

namespace zelkora::desktop {

namespace {

// The host name this machine's lock files carry: the one the toolkit writes
// (the computer's NetBIOS name here, not its DNS name), read back from a lock
// of our own.
QString lock_host_here() {
    static const QString host = [] {
        QTemporaryDir dir;
        QLockFile probe(QDir(dir.path()).filePath(QStringLiteral("probe.lock")));
        QString name;
        if (probe.tryLock(0)) probe.getLockInfo(nullptr, &name, nullptr);
        return name;
    }();
    return host;
}

// The lock files this process holds, by path. Another copy of SingleInstance
// in this process (a test's, on any thread) must find them held: Windows
// would not let it delete a file that is open, but Wine may.
std::mutex held_mutex;
std::set<QString> held_paths;

bool held_here(const QString& path) {
    const std::lock_guard<std::mutex> guard(held_mutex);
    return held_paths.count(path) != 0;
}

void note_held(const QString& path, bool held) {
    const std::lock_guard<std::mutex> guard(held_mutex);
    if (held)
        held_paths.insert(path);
    else
        held_paths.erase(path);
}

}  // namespace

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
    const bool held_by_this_process = held_here(path_);
    const auto taken = [this] {
        note_held(path_, true);
        return Result::Taken;
    };
    if (!held_by_this_process) {
        if (file.tryLock(0)) return taken();
        if (file.error() == QLockFile::LockFailedError && file.removeStaleLockFile() && file.tryLock(0))
            return taken();
    }
    if (!held_by_this_process && file.error() != QLockFile::LockFailedError) {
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
        named.this_machine = named.host.isEmpty() || named.host.compare(lock_host_here(), Qt::CaseInsensitive) == 0;
    if (holder) *holder = named;
    return named.this_machine ? Result::Held : Result::Elsewhere;
}

bool SingleInstance::Lock::remove_unusable(QString*) {
    return !held_here(path_) && state_->file.removeStaleLockFile();
}

bool SingleInstance::Lock::in_place() const { return held(); }

void SingleInstance::Lock::release() {
    if (state_->file.isLocked()) {
        state_->file.unlock();
        note_held(path_, false);
    }
}

}  // namespace zelkora::desktop
