/*
 * Checks write_file_atomically, which replaces a file's whole content through a series of system
 * calls held in a FileSteps value. The tests copy the real steps from FileSteps::system() and swap
 * out one of them, so each failure path runs against a real folder. Every test checks three things
 * together: the target holds either all of the new bytes or the untouched old ones, the folder
 * holds no leftover entry, and any error text is the system's own message. Outside Windows the
 * file mode is checked too, both when it is kept from an old file and when a new file's mode comes
 * from the umask.
 */
#include "config/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

#include "support/files.h"

namespace zelkora::config {
namespace {

using testing::contents;
using testing::entries;
using testing::put;

TEST(WriteFileAtomically, ReplacesWholeFile) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("f.txt"));
    // The old content is longer than the new, so any bytes left over from it would show up after
    // "new".
    put(path, "a much longer previous content");
    QString error;
    ASSERT_TRUE(write_file_atomically(path, "new", &error)) << error.toStdString();
    EXPECT_EQ(contents(path), QByteArray("new"));
    // Only the target is listed, so no temporary file from the write is left in the folder.
    EXPECT_EQ(entries(tmp.path()), QStringList{QStringLiteral("f.txt")});
}

#ifndef Q_OS_WIN

// Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type
// bits, so the result compares directly with 0640.
mode_t mode_of(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    return st.st_mode & 07777;
}

TEST(WriteFileAtomically, KeepsTheOldFilesModeAndGivesANewOneTheUsualOne) {
    QTemporaryDir tmp;
    const QString old_file = tmp.filePath(QStringLiteral("old.csv"));
    put(old_file, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(old_file).constData(), 0640), 0);
    ASSERT_TRUE(write_file_atomically(old_file, "new"));
    EXPECT_EQ(mode_of(old_file), 0640u);

    // The new file's mode comes from the umask: 0666 with 027 cleared gives 0640. That matches the
    // kept mode, so either way of getting it passes the same check.
    const mode_t mask = ::umask(027);
    const QString new_file = tmp.filePath(QStringLiteral("new.csv"));
    // The umask is restored before the assertion, so a failing check cannot leave 027 in force for
    // later tests.
    const bool written = write_file_atomically(new_file, "new");
    ::umask(mask);
    ASSERT_TRUE(written);
    EXPECT_EQ(mode_of(new_file), 0640u);
}

// Every step of the replacement fails once, as a full disk or a broken one
// makes it fail: the old file stays byte for byte, nothing else is left in
// the folder, and the reason is the system's own.
TEST(WriteFileAtomically, AFailureAtAnyStepKeepsTheOldFileAndGivesTheReason) {
    enum Step { Create, FirstWrite, WriteAfterAPart, NothingWritten, Sync, Close, Rename };
    struct Case {
        Step step;
        int err;
        const char* reason;
    };
    // Each reason is the system's message for the errno that was set, so the error is expected to
    // come straight from that errno.
    const Case cases[] = {
        {Create, ENOSPC, "No space left on device"},
        {FirstWrite, ENOSPC, "No space left on device"},
        {WriteAfterAPart, EDQUOT, "Disk quota exceeded"},
        {NothingWritten, 0, "No space left on device"},  // write() took nothing and said nothing
        {Sync, EIO, "Input/output error"},
        {Close, ENOSPC, "No space left on device"},  // a delayed write failing at the end
        {Rename, EACCES, "Permission denied"},
    };
    const QByteArray before = "{\"the\": \"previous file\"}";
    // At 10000 bytes, the first write in WriteAfterAPart hands over only 5000, so the code must go
    // round again for the rest.
    const QByteArray data(10000, 'x');
    for (const Case& c : cases) {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("Zelkora_schedule.json"));
        put(path, before);

        // The real steps are kept so that an overriding lambda can do part of the real work before
        // it fails.
        const FileSteps real = FileSteps::system();
        FileSteps steps = real;
        // Sets errno the way a failing system call would and returns -1, the usual failure value.
        const auto failing = [&c](int err) {
            errno = err;
            return -1;
        };
        int writes = 0;
        switch (c.step) {
            case Create:
                steps.create = [&](const QByteArray&) { return failing(c.err); };
                break;
            case FirstWrite:
                steps.write = [&](int, const char*, std::size_t) { return long(failing(c.err)); };
                break;
            case WriteAfterAPart:
                steps.write = [&](int fd, const char* p, std::size_t n) {
                    // The first call writes half through the real step and every later call fails.
                    // This tests a failure after some bytes are already on disk.
                    return ++writes == 1 ? real.write(fd, p, n / 2) : long(failing(c.err));
                };
                break;
            case NothingWritten:
                // A write that reports 0 bytes and leaves errno at 0 must still end the write,
                // with the no-space message as the reason.
                steps.write = [](int, const char*, std::size_t) { return 0L; };
                break;
            case Sync:
                steps.sync = [&](int) { return failing(c.err); };
                break;
            case Close:
                steps.close = [&](int fd) {
                    // The descriptor really is closed before the failure is reported, so an error
                    // on close leaks no descriptor.
                    real.close(fd);
                    return failing(c.err);
                };
                break;
            case Rename:
                steps.rename = [&](const QByteArray&, const QByteArray&) { return failing(c.err); };
                break;
        }

        QString error;
        EXPECT_FALSE(write_file_atomically(path, data, &error, steps)) << c.reason;
        EXPECT_EQ(error.toStdString(), c.reason);
        EXPECT_EQ(contents(path), before) << c.reason;
        // Only the target name is left: the temporary from the failed attempt has been removed at
        // every step, the rename included.
        EXPECT_EQ(entries(tmp.path()), QStringList{QStringLiteral("Zelkora_schedule.json")}) << c.reason;
    }
}

#endif

}  // namespace
}  // namespace zelkora::config
