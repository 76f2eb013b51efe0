/*
 * On Unix, SIGTERM, SIGINT and SIGHUP get a handler that writes the signal number as one byte into
 * one end of a socket pair. A QSocketNotifier on the other end calls drain() from the event loop,
 * and drain() hands each waiting byte to on_signal. The write descriptor and the previous handlers
 * are globals, because a signal handler can reach nothing else. A g_write_fd other than -1 marks
 * an instance already set up, so a second one stays inactive and its destructor does nothing. On
 * Windows every member does nothing.
 */
#include "desktop/exit_signals.h"

#include <QSocketNotifier>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace zelkora::desktop {

#ifdef Q_OS_WIN

ExitSignals::ExitSignals(QObject* parent) : QObject(parent) {}
ExitSignals::~ExitSignals() = default;
void ExitSignals::drain() {}

#else

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
int g_write_fd = -1;
struct sigaction g_previous[3];
struct sigaction g_previous_pipe;

extern "C" void note_signal(int signal) {
    // errno is restored so that the interrupted code finds it unchanged.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    // Nothing else is safe here. A full pipe already holds a request to exit.
    [[maybe_unused]] const ssize_t n = ::write(g_write_fd, &byte, 1);
    errno = saved;
}

}  // namespace

ExitSignals::ExitSignals(QObject* parent) : QObject(parent) {
    int fds[2];
    // Returning here leaves notifier_ null and active_ false.
    if (g_write_fd != -1 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return;
    for (int fd : fds) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    g_write_fd = fds[0];
    notifier_ = new QSocketNotifier(fds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { drain(); });

    // Output to a reader that has gone (a closed pipe, a closed terminal)
    // fails with EPIPE instead of ending the program.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &g_previous_pipe);

    struct sigaction action {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    // System calls that the signal interrupts are resumed instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    active_ = true;
    for (int i = 0; i < 3; ++i)
        if (::sigaction(kSignals[i], &action, &g_previous[i]) != 0) active_ = false;
}

ExitSignals::~ExitSignals() {
    if (!notifier_) return;
    for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
    ::sigaction(SIGPIPE, &g_previous_pipe, nullptr);
    // The descriptor is taken before the notifier that holds it is deleted.
    const int read_fd = static_cast<int>(notifier_->socket());
    delete notifier_;
    ::close(read_fd);
    ::close(g_write_fd);
    // Lets a later instance set itself up again.
    g_write_fd = -1;
}

void ExitSignals::drain() {
    unsigned char byte = 0;
    const int fd = static_cast<int>(notifier_->socket());
    // The socket is non-blocking, so the loop ends once the socket is empty instead of stalling
    // the GUI thread.
    while (::read(fd, &byte, 1) == 1)
        if (on_signal) on_signal(byte);
}

#endif

}  // namespace zelkora::desktop
