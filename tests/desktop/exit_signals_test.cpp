/*
 * Checks ExitSignals outside Windows. While an instance lives, SIGTERM, SIGINT and SIGHUP reach
 * its on_signal callback only through the Qt event loop, and SIGPIPE no longer ends the process.
 * Its destructor puts back the handlers it replaced.
 */
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "desktop/exit_signals.h"

#ifndef Q_OS_WIN
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace zelkora::desktop {
namespace {

#ifndef Q_OS_WIN

// The event loop gets the signal; the handler itself calls nothing.
TEST(ExitSignals, TermIntAndHupReachTheEventLoop) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        ExitSignals signals;
        ASSERT_TRUE(signals.active());
        std::vector<int> seen;
        signals.on_signal = [&](int s) { seen.push_back(s); };
        ASSERT_EQ(::raise(sig), 0);
        // raise delivers the signal before it returns, so an empty list here shows the handler did
        // not call on_signal itself.
        EXPECT_TRUE(seen.empty()) << sig;
        // Up to 100 rounds of event processing give the deferred delivery time to arrive.
        for (int i = 0; i < 100 && seen.empty(); ++i) QCoreApplication::processEvents();
        EXPECT_EQ(seen, std::vector<int>{sig});
    }
}

TEST(ExitSignals, ThePreviousHandlersComeBack) {
    struct sigaction ignore {}, before {}, after {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // SIG_IGN is installed first so that a restored handler can be told apart from the default
    // one.
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &before), 0);
    {
        ExitSignals signals;
        struct sigaction during {};
        ::sigaction(SIGHUP, nullptr, &during);
        EXPECT_NE(during.sa_handler, SIG_IGN);
    }
    ::sigaction(SIGHUP, &before, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
}

// Started with its output piped to a reader that has quit, the program lives
// on: writing fails instead.
TEST(ExitSignals, AClosedOutputDoesNotEndTheProgram) {
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGPIPE, nullptr, &before), 0);
    {
        ExitSignals signals;
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        ::close(fds[0]);
        errno = 0;
        // With SIGPIPE no longer fatal, writing to a pipe whose read end is closed returns -1 and
        // sets errno to EPIPE.
        EXPECT_EQ(::write(fds[1], "x", 1), -1);
        EXPECT_EQ(errno, EPIPE);
        ::close(fds[1]);
    }
    struct sigaction after {};
    ::sigaction(SIGPIPE, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

#endif

}  // namespace
}  // namespace zelkora::desktop
