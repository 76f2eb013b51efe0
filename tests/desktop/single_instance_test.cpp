#include "desktop/single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "support/while_serving.h"

#ifndef Q_OS_WIN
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
#endif

}  // namespace
}  // namespace zelkora::desktop
