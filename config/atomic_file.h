#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>

namespace zelkora::config {

// The system calls behind a replacement, one member per step. Tests put a
// failing one in place; each reports failure as -1 with errno set, as the
// system calls do.
struct FileSteps {
    // Creates a new file (never an existing one) for writing; returns its descriptor.
    std::function<int(const QByteArray& path)> create;
    std::function<long(int fd, const char* data, std::size_t size)> write;
    std::function<int(int fd)> sync;
    std::function<int(int fd)> close;
    std::function<int(const QByteArray& from, const QByteArray& to)> rename;
    // Makes the new name last (syncs the file's folder), after the rename.
    std::function<void(const QByteArray& file)> sync_folder;

    // The real system calls.
    static FileSteps system();
    // The same without the two syncs: the file is whole and in place for
    // every reader, but may not outlast a power cut until sync_file.
    static FileSteps unsynced();
};

// Syncs a file written with FileSteps::unsynced() to the disk, and its folder.
void sync_file(const QString& path);

// Replaces the file at `path` with `data`, whole or not at all: the bytes go
// to a new file beside it, every write, the sync to the disk and the close are
// checked, and only then does the new file take the old one's name. On any
// failure the old file is left as it was, byte for byte, the new one is
// removed, and *error holds the system's reason ("No space left on device"),
// without the path: the caller names the file once. An existing file's
// permission bits are kept; a new file gets the usual ones (umask).
bool write_file_atomically(const QString& path, const QByteArray& data, QString* error = nullptr);
bool write_file_atomically(const QString& path, const QByteArray& data, QString* error,
                           const FileSteps& steps);

// The new files that a replacement killed half-way (a crash, a power cut)
// left beside the file at `path` ("<name>.tmp-<hex>"): removed, when they are
// plain files. Only while no other process may be writing one (the running
// copy holds the lock). Returns how many went.
int remove_leftover_temporaries(const QString& path);

}  // namespace zelkora::config
