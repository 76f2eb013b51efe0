#include "desktop/single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTemporaryDir>
#include <QSysInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "support/while_serving.h"

#ifndef Q_OS_WIN
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zelkora::desktop {
namespace {

using zelkora::testing::while_serving;

InstanceAnswer ask(const QString& name, const QString& command, const QString& argument = {}) {
    return while_serving<InstanceAnswer>([&] { return ask_running_instance(name, command, argument, 2000); });
}

// The raw reply to raw bytes.
QByteArray exchange(const QString& name, const QByteArray& request) {
    return while_serving<QByteArray>([&] {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (!socket.waitForConnected(2000)) return QByteArray("(no connection)");
        socket.write(request);
        socket.waitForBytesWritten(2000);
        while (!socket.canReadLine())
            if (!socket.waitForReadyRead(7000)) return QByteArray("(no reply)");
        return socket.readLine();
    });
}

class InstanceChannel : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString name = SingleInstance::socket_name_for(tmp.path());
    InstanceServer server;
    std::vector<QString> seen;

    void SetUp() override {
        server.handle(QStringLiteral("show"), [this](const QString& argument) {
            seen.push_back(QStringLiteral("show(") + argument + QStringLiteral(")"));
            return InstanceReply::done();
        });
        server.handle(QStringLiteral("start"), [this](const QString& argument) {
            seen.push_back(QStringLiteral("start(") + argument + QStringLiteral(")"));
            if (argument.isEmpty()) return InstanceReply::failed(QStringLiteral("how long?"));
            return InstanceReply::done(QStringLiteral("counting ") + argument);
        });
        QString error;
        ASSERT_TRUE(server.listen(name, &error)) << error.toStdString();
    }
};

TEST_F(InstanceChannel, ACommandIsCarriedOutThenAnswered) {
    struct Case {
        const char* command;
        const char* argument;
        bool ok;
        const char* text;
        const char* seen;
    };
    const Case cases[] = {
        {"show", "", true, "", "show()"},
        {"start", "25m", true, "counting 25m", "start(25m)"},
        {"start", "", false, "how long?", "start()"},
        {"pause", "", false, "unknown command: pause", nullptr},
    };
    for (const Case& c : cases) {
        seen.clear();
        const InstanceAnswer a = ask(name, QString::fromUtf8(c.command), QString::fromUtf8(c.argument));
        EXPECT_TRUE(a.answered) << c.command << " " << a.text.toStdString();
        EXPECT_EQ(a.ok, c.ok) << c.command;
        EXPECT_EQ(a.text.toStdString(), c.text) << c.command;
        EXPECT_EQ(seen, c.seen ? std::vector<QString>{QString::fromUtf8(c.seen)} : std::vector<QString>{})
            << c.command;
    }
}

TEST_F(InstanceChannel, TheWireIsOneLineEachWay) {
    EXPECT_EQ(exchange(name, "show\n"), QByteArray("ok\n"));
    EXPECT_EQ(exchange(name, "start 5m\n"), QByteArray("ok counting 5m\n"));
    EXPECT_EQ(exchange(name, "\n"), QByteArray("error empty request\n"));
    EXPECT_EQ(exchange(name, QByteArray(InstanceServer::kMaxRequestBytes + 10, 'x')),
              QByteArray("error request too long\n"));
    EXPECT_TRUE(seen.empty() || seen.size() == 2);
}

// A command that ends the running copy still gets its answer out.
TEST_F(InstanceChannel, WorkAfterTheReplyRunsOnceTheReplyHasGone) {
    bool ran = false;
    server.handle(QStringLiteral("quit"), [&](const QString&) {
        InstanceReply reply = InstanceReply::done(QStringLiteral("bye"));
        reply.after_sent = [&] {
            server.close();
            ran = true;
        };
        return reply;
    });
    const InstanceAnswer answer = ask(name, QStringLiteral("quit"));
    for (int i = 0; i < 100 && !ran; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(answer.ok) << answer.text.toStdString();
    EXPECT_EQ(answer.text, QStringLiteral("bye"));
    EXPECT_TRUE(ran);
}

TEST(InstanceClient, NobodyListeningIsNoAnswerWithinTheTime) {
    QTemporaryDir tmp;
    QElapsedTimer clock;
    clock.start();
    const InstanceAnswer a =
        ask_running_instance(SingleInstance::socket_name_for(tmp.path()), QStringLiteral("show"), {}, 300);
    EXPECT_FALSE(a.answered);
    EXPECT_FALSE(a.ok);
    EXPECT_FALSE(a.text.isEmpty());
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_LT(clock.elapsed(), 2000);
}

// A start finds its place: the lock, or the copy that holds it.
class InstanceContact : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    SingleInstance holder{tmp.path()};
    SingleInstance newcomer{tmp.path()};
    QElapsedTimer clock;

    void SetUp() override { ASSERT_EQ(holder.claim(), SingleInstance::Claim::First); }
    // The newcomer's try, on a thread of its own while this one serves.
    SingleInstance::Contact contact(int timeout_ms) {
        clock.start();
        return while_serving<SingleInstance::Contact>(
            [&] { return newcomer.claim_or_ask(QStringLiteral("start 90"), timeout_ms); });
    }
};

TEST_F(InstanceContact, NobodyRunningTheLockIsTaken) {
    holder.release();
    EXPECT_EQ(newcomer.claim_or_ask(QStringLiteral("pause"), 2000).claim, SingleInstance::Claim::First);
    SingleInstance third(tmp.path());
    EXPECT_EQ(third.claim(), SingleInstance::Claim::Second);
}

TEST_F(InstanceContact, TheRunningCopyTakesTheRequestAndAnswers) {
    QString seen;
    holder.server().handle(QStringLiteral("start"), [&](const QString& argument) {
        seen = argument;
        return InstanceReply::done();
    });
    ASSERT_TRUE(holder.listen());
    const auto c = contact(2000);
    EXPECT_EQ(c.claim, SingleInstance::Claim::Second);
    EXPECT_TRUE(c.answer.ok) << c.answer.text.toStdString();
    EXPECT_EQ(seen, QStringLiteral("90"));
}

// It holds the lock and does not listen (still starting, or stuck): no
// answer, in the time given.
TEST_F(InstanceContact, ACopyThatNeverListensIsNoAnswerInTime) {
    const auto c = contact(300);
    EXPECT_EQ(c.claim, SingleInstance::Claim::Second);
    EXPECT_FALSE(c.answer.answered);
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_LT(clock.elapsed(), 2000);
}

// It listens but serves nothing (stopped): the connection is made, the
// reply never comes.
TEST_F(InstanceContact, ACopyThatConnectsAndNeverAnswersIsNoAnswer) {
    ASSERT_TRUE(holder.listen());
    clock.start();
    const auto c = newcomer.claim_or_ask(QStringLiteral("pause"), 300);  // this thread serves nothing
    EXPECT_EQ(c.claim, SingleInstance::Claim::Second);
    EXPECT_FALSE(c.answer.answered);
    EXPECT_EQ(c.answer.text, QStringLiteral("no reply in time"));
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_LT(clock.elapsed(), 2000);
}

// A copy on its way out: the newcomer runs in its place, not "no answer".
TEST_F(InstanceContact, ACopyThatLetsGoWhileAskedLeavesItsPlace) {
    QTimer::singleShot(200, [&] { holder.release(); });
    const auto c = contact(2000);
    EXPECT_EQ(c.claim, SingleInstance::Claim::First);
    EXPECT_LT(clock.elapsed(), 1500);
}

TEST_F(InstanceContact, ACopyThatClosesWithoutReplyAndEndsLeavesItsPlace) {
    QLocalServer ending;
    ASSERT_TRUE(ending.listen(holder.socket_name()));
    QObject::connect(&ending, &QLocalServer::newConnection, [&] {
        QLocalSocket* socket = ending.nextPendingConnection();
        holder.release();  // the exit sequence's last step
        socket->abort();
    });
    const auto c = contact(2000);
    EXPECT_EQ(c.claim, SingleInstance::Claim::First);
}

TEST(SingleInstanceLock, OnePerFolder) {
    QTemporaryDir a, b;
    SingleInstance first(a.path());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First);
    EXPECT_TRUE(QFile::exists(QDir(a.path()).filePath(QString::fromLatin1(SingleInstance::kLockFileName))));
    SingleInstance second(a.path());
    EXPECT_EQ(second.claim(), SingleInstance::Claim::Second);
    SingleInstance elsewhere(b.path());
    EXPECT_EQ(elsewhere.claim(), SingleInstance::Claim::First);
    first.release();
    SingleInstance after(a.path());
    EXPECT_EQ(after.claim(), SingleInstance::Claim::First);
}

// A lock that names this very process, which holds no lock there, was left by
// an earlier process that had the same id: Wine hands the processes of a new
// session the same small ids again, a container its first process too.
TEST(SingleInstanceLock, ALockLeftUnderThisProcesssOwnIdIsTakenOver) {
    QTemporaryDir tmp;
    const QString lock_path = QDir(tmp.path()).filePath(QString::fromLatin1(SingleInstance::kLockFileName));
    QByteArray left;  // what a lock of this process writes, its holder gone
    {
        QLockFile lock(lock_path);
        ASSERT_TRUE(lock.tryLock(0));
        QFile file(lock_path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        left = file.readAll();
    }
    QFile file(lock_path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(left), left.size());
    file.close();

    SingleInstance instance(tmp.path());
    EXPECT_EQ(instance.claim(), SingleInstance::Claim::First);
    SingleInstance second(tmp.path());  // and this one holds it now
    EXPECT_EQ(second.claim(), SingleInstance::Claim::Second);
}

#ifndef Q_OS_WIN
TEST(SingleInstanceLock, ALockLeftByACopyThatDiedIsTakenOver) {
    QTemporaryDir tmp;
    const QString lock_path = QDir(tmp.path()).filePath(QString::fromLatin1(SingleInstance::kLockFileName));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QLockFile lock(lock_path);
        ::_exit(lock.tryLock(0) ? 0 : 1);  // dies holding it: no unlock
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(QFile::exists(lock_path));
    SingleInstance instance(tmp.path());
    EXPECT_EQ(instance.claim(), SingleInstance::Claim::First);
}

TEST(SingleInstanceSocket, PerFolderAndNeverTooLongForASocketAddress) {
    QTemporaryDir tmp;
    const QString a = tmp.filePath(QStringLiteral("a"));
    const QString b = tmp.filePath(QStringLiteral("b"));
    QDir().mkpath(a);
    QDir().mkpath(b);
    EXPECT_NE(SingleInstance::socket_name_for(a), SingleInstance::socket_name_for(b));
    EXPECT_EQ(SingleInstance::socket_name_for(a), SingleInstance::socket_name_for(a + QStringLiteral("/.")));
    const QString deep = tmp.filePath(QString(120, QLatin1Char('d')));
    QDir().mkpath(deep);
    const QString name = SingleInstance::socket_name_for(deep);
    EXPECT_LT(QFile::encodeName(name).size(), 100) << name.toStdString();
    EXPECT_TRUE(name.contains(QString::number(::geteuid()))) << name.toStdString();
    InstanceServer server;
    QString error;
    EXPECT_TRUE(server.listen(name, &error)) << error.toStdString();
}

// The socket's place follows from the user and the folder alone: beside the
// settings when the path fits a socket address (107 bytes and its zero), else
// in the user's own folder under /tmp, whatever XDG_RUNTIME_DIR says (a shell
// over ssh, su or cron has another, or none).
TEST(SingleInstanceSocket, ThePlaceDependsOnTheFolderAloneAndIsReachable) {
    QTemporaryDir tmp;
    const int base = static_cast<int>(QFile::encodeName(tmp.path()).size());
    if (base > 60) GTEST_SKIP() << "the temporary folder's path is too long for this test: " << base;
    const QString beside = QStringLiteral("/Zelkora.socket");
    const QString private_folder = QStringLiteral("/tmp/zelkora-%1").arg(::geteuid());
    const QByteArray runtime_was = qgetenv("XDG_RUNTIME_DIR");
    const struct {
        int bytes;  // of the socket path in the folder
        bool beside;
    } cases[] = {{106, true}, {107, true}, {108, false}, {200, false}};
    int n = 0;
    for (const auto& c : cases) {
        const QString name = QStringLiteral("c%1").arg(n++);
        const QString folder =
            tmp.filePath(name + QString(c.bytes - beside.size() - base - 1 - name.size(), QLatin1Char('f')));
        QDir().mkpath(folder);
        qunsetenv("XDG_RUNTIME_DIR");
        const QString socket = SingleInstance::socket_name_for(folder);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(tmp.path()));
        EXPECT_EQ(SingleInstance::socket_name_for(folder), socket) << c.bytes;
        const std::string shown = std::to_string(c.bytes) + ": " + socket.toStdString();
        EXPECT_EQ(QFileInfo(socket).path(), c.beside ? folder : private_folder) << shown;
        EXPECT_LE(QFile::encodeName(socket).size(), 107) << shown;
        InstanceServer server;
        server.handle(QStringLiteral("show"), [](const QString&) { return InstanceReply::done(); });
        QString error;
        EXPECT_TRUE(server.listen(socket, &error)) << shown << ": " << error.toStdString();
        const InstanceAnswer answer = ask(socket, QStringLiteral("show"));
        EXPECT_TRUE(answer.ok) << shown << ": " << answer.text.toStdString();
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(QFileInfo(socket).path()).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u) << shown;
        EXPECT_EQ(st.st_uid, ::geteuid()) << shown;
        // The folder through a short link is the same folder: the same socket.
        const QString link = tmp.filePath(QStringLiteral("link%1").arg(n));
        ASSERT_TRUE(QFile::link(folder, link));
        EXPECT_EQ(SingleInstance::socket_name_for(link).toStdString(), socket.toStdString()) << shown;
    }
    if (runtime_was.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", runtime_was);
}

// A lock file that a kill, a power cut or a hand left behind keeps nobody
// out, whatever it holds: only a live holder of the system's lock does. One
// that names another machine (a shared home) is not taken over blindly.
TEST(SingleInstanceLock, WhateverALeftLockFileHoldsItIsTakenOver) {
    const QByteArray machine = QSysInfo::machineUniqueId();
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const struct {
        const char* what;
        QByteArray content;
        SingleInstance::Claim claim;
    } cases[] = {
        {"empty", "", SingleInstance::Claim::First},
        {"garbage", QByteArray("\x01\xff not a lock\n", 14), SingleInstance::Claim::First},
        {"a dead process", "999999999\nzelkora\n" + host + "\n" + machine + "\n",
         SingleInstance::Claim::First},
        {"a live process", QByteArray::number(::getppid()) + "\nzelkora\n" + host + "\n" + machine + "\n",
         SingleInstance::Claim::First},
        {"this machine under another name", "4242\nzelkora\nold-name\n" + machine + "\n",
         SingleInstance::Claim::First},
        {"another machine", "4242\nzelkora\nfar-away\nffffffffffffffffffffffffffffffff\n",
         SingleInstance::Claim::Elsewhere},
    };
    for (const auto& c : cases) {
        QTemporaryDir tmp;
        const QString lock = QDir(tmp.path()).filePath(QString::fromLatin1(SingleInstance::kLockFileName));
        QFile file(lock);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        SingleInstance instance(tmp.path());
        QString error;
        EXPECT_EQ(instance.claim(&error), c.claim) << c.what << ": " << error.toStdString();
        if (c.claim == SingleInstance::Claim::Elsewhere) {
            EXPECT_EQ(instance.holder().host, QStringLiteral("far-away"));
            EXPECT_EQ(instance.holder().pid, 4242);
            continue;
        }
        // and now it is held, and says by whom
        SingleInstance second(tmp.path());
        EXPECT_EQ(second.claim(), SingleInstance::Claim::Second) << c.what;
        EXPECT_EQ(second.holder().pid, ::getpid()) << c.what;
        EXPECT_TRUE(second.holder().this_machine) << c.what;
    }
}

// A copy that ends takes its lock file along: in a folder shared with other
// machines, a file naming this one would keep them out.
TEST(SingleInstanceLock, ACopyThatEndsTakesItsLockFileAlong) {
    QTemporaryDir tmp;
    const QString lock = QDir(tmp.path()).filePath(QString::fromLatin1(SingleInstance::kLockFileName));
    {
        SingleInstance running(tmp.path());
        ASSERT_EQ(running.claim(), SingleInstance::Claim::First);
        EXPECT_TRUE(QFileInfo(lock).isFile());
    }
    EXPECT_FALSE(QFileInfo::exists(lock));
}

// A lock file that cannot be opened (its rights taken away, or something
// else in its place) is made anew when no copy answers, and left when one
// does.
TEST(SingleInstanceLock, AnUnusableLockFileIsMadeAnewWhenNobodyAnswers) {
    QTemporaryDir tmp;
    const QString lock = QDir(tmp.path()).filePath(QString::fromLatin1(SingleInstance::kLockFileName));
    ASSERT_EQ(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
    {
        InstanceServer running;
        ASSERT_TRUE(running.listen(SingleInstance::socket_name_for(tmp.path())));
        SingleInstance instance(tmp.path());
        EXPECT_EQ(instance.claim(), SingleInstance::Claim::Second);
    }
    SingleInstance instance(tmp.path());
    QString error;
    EXPECT_EQ(instance.claim(&error), SingleInstance::Claim::First) << error.toStdString();
    EXPECT_TRUE(QFileInfo(lock).isFile());
}

// Who holds the lock and does not listen yet is starting: a later start says
// so rather than "does not answer".
TEST_F(InstanceContact, ACopyThatHoldsTheLockAndDoesNotListenIsStarting) {
    const auto c = contact(300);
    EXPECT_EQ(c.claim, SingleInstance::Claim::Second);
    EXPECT_TRUE(c.starting);
    EXPECT_EQ(c.holder.pid, ::getpid());
    EXPECT_GE(c.holder.seconds_held, 0);
    EXPECT_LT(c.holder.seconds_held, 30);
}

// A lock that cannot be had at all does not let a second copy run beside a
// first that answers.
TEST(SingleInstanceLock, NoLockToBeHadYetTheRunningCopyAnswers) {
    QTemporaryDir tmp;
    const QString lock = QDir(tmp.path()).filePath(QString::fromLatin1(SingleInstance::kLockFileName));
    ASSERT_TRUE(QDir().mkpath(lock + QStringLiteral("/in-the-way")));  // a folder in its place
    InstanceServer running;
    running.handle(QStringLiteral("pause"), [](const QString&) { return InstanceReply::done(); });
    ASSERT_TRUE(running.listen(SingleInstance::socket_name_for(tmp.path())));
    SingleInstance newcomer(tmp.path());
    const auto c =
        while_serving<SingleInstance::Contact>([&] { return newcomer.claim_or_ask("pause", 2000); });
    EXPECT_EQ(c.claim, SingleInstance::Claim::Second);
    EXPECT_TRUE(c.answer.ok) << c.answer.text.toStdString();
    running.close();
    SingleInstance alone(tmp.path());
    QString error;
    EXPECT_EQ(alone.claim_or_ask("pause", 300, &error).claim, SingleInstance::Claim::Failed);
    EXPECT_TRUE(error.contains(QStringLiteral("folder"))) << error.toStdString();
}

// Many connections that say nothing, garbage and a line far too long: each
// is answered or dropped, and a command that comes meanwhile is answered.
TEST_F(InstanceChannel, IdleAndHostileConnectionsDoNotKeepACommandWaiting) {
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < 250; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(name);
        ASSERT_TRUE(idle.back()->waitForConnected(2000)) << i;
    }
    EXPECT_EQ(exchange(name, QByteArray("\x00\x01\xfe\xff garbage\n", 14)).left(6), QByteArray("error "));
    EXPECT_EQ(exchange(name, QByteArray(10 * 1024 * 1024, 'x')), QByteArray("error request too long\n"));
    const InstanceAnswer answer = ask(name, QStringLiteral("show"));
    EXPECT_TRUE(answer.ok) << answer.text.toStdString();
    // One more than are served at once is closed unanswered.
    for (int i = 0; i < 10; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(name);
        idle.back()->waitForConnected(2000);
    }
    server.drop_connections();
}

// Another user's socket gets no request, and another user gets no answer.
// Needs root, to be another user for a moment.
TEST(InstancePeers, NeitherSideTalksToAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can be another user";
    QTemporaryDir tmp;
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 0777),
              0);  // open to all, so the other may bind
    const QString socket = tmp.filePath(QStringLiteral("Zelkora.socket"));
    const QByteArray path = QFile::encodeName(socket);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {  // nobody: listens, and answers "ok" to whatever comes
        ::close(ready[0]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0)
            ::_exit(3);
        (void)!::write(ready[1], "r", 1);
        for (;;) {
            const int client = ::accept(fd, nullptr, nullptr);
            char buffer[256];
            (void)!::read(client, buffer, sizeof buffer);
            (void)!::write(client, "ok \x1b]0;taken\x07\n", 14);
            ::close(client);
        }
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    const InstanceAnswer answer = ask_running_instance(socket, QStringLiteral("pause"), {}, 2000);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_FALSE(answer.ok);
    EXPECT_FALSE(answer.answered);
    EXPECT_TRUE(answer.foreign);
    EXPECT_TRUE(answer.text.contains(QStringLiteral("another user (nobody, uid 65534)")))
        << answer.text.toStdString();
    EXPECT_TRUE(answer.text.contains(socket)) << answer.text.toStdString();

    // and the other way round: our server, nobody's client
    ::unlink(path.constData());
    InstanceServer server;
    bool ran = false;
    server.handle(QStringLiteral("pause"), [&](const QString&) {
        ran = true;
        return InstanceReply::done();
    });
    ASSERT_TRUE(server.listen(socket));
    ::chmod(path.constData(), 0777);
    const QByteArray reply = while_serving<QByteArray>([&] {
        int out[2];
        if (::pipe(out) != 0) return QByteArray("(no pipe)");
        const pid_t asker = ::fork();
        if (asker == 0) {
            ::close(out[0]);
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(3);
            (void)!::write(fd, "pause\n", 6);
            char buffer[64];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            (void)!::write(out[1], buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
            ::_exit(0);
        }
        ::close(out[1]);
        QByteArray got;
        char buffer[64];
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) got.append(buffer, n);
        ::close(out[0]);
        ::waitpid(asker, nullptr, 0);
        return got;
    });
    EXPECT_EQ(reply, QByteArray());
    EXPECT_FALSE(ran);
}

// The settings folder emptied by hand while the copy runs: the lock and the
// socket come back (and the caller writes its files again).
TEST(SingleInstanceLock, ATakenAwayFolderLockAndSocketComeBack) {
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(QStringLiteral("Zelkora"));
    ASSERT_TRUE(QDir().mkpath(dir));
    SingleInstance running(dir);
    ASSERT_EQ(running.claim(), SingleInstance::Claim::First);
    running.server().handle(QStringLiteral("pause"), [](const QString&) { return InstanceReply::done(); });
    ASSERT_TRUE(running.listen());
    int remade = 0;
    running.keep_in_place([&] { ++remade; });
    const auto wait_for_remade = [&](int times) {
        QElapsedTimer clock;
        clock.start();
        while (remade < times && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    ASSERT_TRUE(QDir(dir).removeRecursively());
    wait_for_remade(1);
    EXPECT_EQ(remade, 1);
    EXPECT_TRUE(QFileInfo(dir).isDir());
    SingleInstance later(dir);
    EXPECT_EQ(later.claim(), SingleInstance::Claim::Second);
    const InstanceAnswer answer = ask(running.socket_name(), QStringLiteral("pause"));
    EXPECT_TRUE(answer.ok) << answer.text.toStdString();
    // the lock alone, and then the socket alone
    ASSERT_TRUE(QFile::remove(running.lock_file()));
    wait_for_remade(2);
    EXPECT_EQ(remade, 2);
    EXPECT_EQ(SingleInstance(dir).claim(), SingleInstance::Claim::Second);
    ASSERT_TRUE(QFile::remove(running.socket_name()));
    wait_for_remade(3);
    EXPECT_EQ(remade, 3);
    EXPECT_TRUE(ask(running.socket_name(), QStringLiteral("pause")).ok);
}
#endif

}  // namespace
}  // namespace zelkora::desktop
