// A session manager just big enough for one end-to-end test: it speaks XSMP
// (libSM over ICE) to one client and asks it what the desktop asks at a
// checkpoint and at the end of a session.
//
//   session_manager            prints "SESSION_MANAGER=<address>" first
//
// Commands, one per line on standard input:
//   checkpoint   SaveYourself (both, no shutdown, no interaction), then SaveComplete
//   shutdown     SaveYourself (both, shutdown, no interaction)
//   die          Die
// Events, one per line on standard output: "registered", "save-done <0|1>",
// "closed". Only connections from this machine are taken.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The single client's SM connection and the ICE connection beneath it; while g_client is null
// every command answers "no-client".
SmsConn g_client = nullptr;
IceConn g_ice = nullptr;
// Set by a checkpoint so save_yourself_done also sends SaveComplete; a shutdown clears it.
bool g_checkpoint = false;

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    // Flushed at once so the test reading this pipe sees each event without waiting for a buffer.
    std::fflush(stdout);
}

// Used as host-based authentication for both SM and ICE: only hosts named "local/..." are
// accepted, and a null host is refused.
Bool local_only(char* host) { return host != nullptr && std::strncmp(host, "local/", 6) == 0 ? True : False; }

Status register_client(SmsConn conn, SmPointer, char* previous_id) {
    // A client resuming its session gets its earlier ID back; otherwise a new one is generated.
    char* id = previous_id != nullptr ? previous_id : SmsGenerateClientID(conn);
    const Status ok = SmsRegisterClientReply(conn, id);
    say("registered");
    return ok;
}

void interact_request(SmsConn conn, SmPointer, int) { SmsInteract(conn); }
void interact_done(SmsConn, SmPointer, Bool) {}
void save_yourself_request(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
// Phase 2 is granted at once, since there is no other client to wait for.
void phase2_request(SmsConn conn, SmPointer) { SmsSaveYourselfPhase2(conn); }

void save_yourself_done(SmsConn conn, SmPointer, Bool success) {
    // SaveComplete goes only after a checkpoint; after a shutdown save the client is left for the
    // next command.
    if (g_checkpoint) SmsSaveComplete(conn);
    say(std::string("save-done ") + (success ? "1" : "0"));
}

// The callback owns the reasons, so they are freed here before the connection is cleaned up.
void close_connection(SmsConn conn, SmPointer, int count, char** reasons) {
    SmFreeReasons(count, reasons);
    SmsCleanUp(conn);
    if (conn == g_client) {
        // Shutdown negotiation is turned off so closing the ICE connection does not wait on the
        // other side.
        IceSetShutdownNegotiation(g_ice, False);
        IceCloseConnection(g_ice);
        g_client = nullptr;
        g_ice = nullptr;
        say("closed");
    }
}

// Properties are only freed, never kept, so get_properties always returns none.
void set_properties(SmsConn, SmPointer, int count, SmProp** props) {
    for (int i = 0; i < count; ++i) SmFreeProperty(props[i]);
    std::free(props);
}
void delete_properties(SmsConn, SmPointer, int count, char** names) {
    for (int i = 0; i < count; ++i) std::free(names[i]);
    std::free(names);
}
void get_properties(SmsConn conn, SmPointer) { SmsReturnProperties(conn, 0, nullptr); }

// The newest client replaces any earlier one in g_client; the mask is built only after every
// callback is set.
Status new_client(SmsConn conn, SmPointer, unsigned long* mask, SmsCallbacks* cb, char**) {
    g_client = conn;
    *mask = 0;
    cb->register_client.callback = register_client;
    cb->interact_request.callback = interact_request;
    cb->interact_done.callback = interact_done;
    cb->save_yourself_request.callback = save_yourself_request;
    cb->save_yourself_phase2_request.callback = phase2_request;
    cb->save_yourself_done.callback = save_yourself_done;
    cb->close_connection.callback = close_connection;
    cb->set_properties.callback = set_properties;
    cb->delete_properties.callback = delete_properties;
    cb->get_properties.callback = get_properties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
            SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
            SmsGetPropertiesProcMask;
    return 1;
}

void command(const std::string& line) {
    if (g_client == nullptr) {
        say("no-client");
        return;
    }
    if (line == "checkpoint") {
        g_checkpoint = true;
        // Both kinds of save, no shutdown, no interaction and not fast; the shutdown command
        // differs only in its shutdown flag.
        SmsSaveYourself(g_client, SmSaveBoth, False, SmInteractStyleNone, False);
    } else if (line == "shutdown") {
        g_checkpoint = false;
        SmsSaveYourself(g_client, SmSaveBoth, True, SmInteractStyleNone, False);
    } else if (line == "die") {
        SmsDie(g_client);
    } else {
        say("unknown " + line);
    }
    // Flushed so the message leaves before the loop blocks in poll.
    IceFlush(g_ice);
}

}  // namespace

int main() {
    char error[256] = "";
    if (!SmsInitialize("zelkora-test", "1.0", new_client, nullptr, local_only, sizeof error, error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    // Only the local transport is handed to the client.
    std::vector<IceListenObj> local;
    // Every listener refuses hosts that aren't local, and only those with a "local/" address are
    // kept and polled.
    for (int i = 0; i < count; ++i) {
        IceSetHostBasedAuthProc(listeners[i], local_only);
        char* address = IceGetListenConnectionString(listeners[i]);
        if (std::strncmp(address, "local/", 6) == 0) local.push_back(listeners[i]);
        std::free(address);
    }
    if (local.empty()) {
        std::fprintf(stderr, "no local transport\n");
        return 1;
    }
    // The ID list of the local listeners is the address the client connects to, printed before any
    // event.
    char* ids = IceComposeNetworkIdList(static_cast<int>(local.size()), local.data());
    say(std::string("SESSION_MANAGER=") + ids);
    std::free(ids);

    std::string pending;
    for (;;) {
        // The poll set is rebuilt each time round: standard input first, the listeners next, the
        // client's connection last when there is one.
        std::vector<pollfd> fds;
        fds.push_back({STDIN_FILENO, POLLIN, 0});
        for (IceListenObj l : local) fds.push_back({IceGetListenConnectionNumber(l), POLLIN, 0});
        if (g_ice != nullptr) fds.push_back({IceConnectionNumber(g_ice), POLLIN, 0});
        // A failed poll, such as one cut short by a signal, is simply tried again.
        if (::poll(fds.data(), fds.size(), -1) < 0) continue;

        if (fds[0].revents != 0) {
            char buffer[256];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) return 0;  // the test is over
            pending.append(buffer, static_cast<std::size_t>(n));
            // A read may hold part of a line or several lines; only whole lines run, and the rest
            // waits in pending.
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
                command(pending.substr(0, end));
                pending.erase(0, end + 1);
            }
        }
        for (std::size_t i = 0; i < local.size(); ++i) {
            if (fds[i + 1].revents == 0) continue;
            IceAcceptStatus status;
            IceConn conn = IceAcceptConnection(local[i], &status);
            // A new connection replaces g_ice; failed accepts are ignored.
            if (conn != nullptr && status == IceAcceptSuccess) g_ice = conn;
        }
        // g_ice may have been set by an accept this round, with no entry of its own in fds yet;
        // the size check keeps a listener's event from being read as the client's.
        if (g_ice != nullptr && fds.size() > local.size() + 1 && fds.back().revents != 0) {
            // Kept in a local because close_connection, run from IceProcessMessages, may already
            // have cleared g_ice.
            IceConn conn = g_ice;
            if (IceProcessMessages(conn, nullptr, nullptr) == IceProcessMessagesIOError) {
                if (g_client != nullptr) SmsCleanUp(g_client);
                IceSetShutdownNegotiation(conn, False);
                IceCloseConnection(conn);
                // Only if close_connection has not already cleared the connection and printed
                // "closed".
                if (g_ice == conn) {
                    g_ice = nullptr;
                    g_client = nullptr;
                    say("closed");
                }
            }
        }
    }
}
