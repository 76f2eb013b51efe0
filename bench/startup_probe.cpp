// Starts a program under the current X display and measures the time from exec
// until its first top-level window whose title begins with a given prefix is
// mapped, then the resident memory after a few seconds of idling.
//   startup_probe PROGRAM [runs=10] [idle_seconds=3] [title_prefix=Zelkora]
// Each run gets its own TMPDIR, so every start is a first start.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

double now_ms() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

bool title_matches(Display* dpy, Window w, const std::string& prefix) {
    char* name = nullptr;
    if (XFetchName(dpy, w, &name) && name) {
        const bool ok = std::strncmp(name, prefix.c_str(), prefix.size()) == 0;
        XFree(name);
        return ok;
    }
    return false;
}

long rss_kb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(1 << 20, '\n');
    }
    return -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [runs] [idle_seconds] [title_prefix]\n", argv[0]);
        return 2;
    }
    const char* program = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    const int idle = argc > 3 ? std::max(0, std::atoi(argv[3])) : 3;
    const std::string prefix = argc > 4 ? argv[4] : "Zelkora";

    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "cannot open display\n");
        return 2;
    }
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);

    std::vector<double> starts, rss;
    for (int run = 0; run < runs; ++run) {
        char tmpl[] = "/tmp/zelkora-startup-XXXXXX";
        const char* home = mkdtemp(tmpl);
        XSync(dpy, True);
        const double t0 = now_ms();
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("TMPDIR", home, 1);
            freopen("/dev/null", "w", stdout);
            execl(program, program, static_cast<char*>(nullptr));
            _exit(127);
        }
        double t1 = -1;
        while (t1 < 0 && now_ms() - t0 < 10000) {
            while (XPending(dpy)) {
                XEvent ev;
                XNextEvent(dpy, &ev);
                if (ev.type == MapNotify && title_matches(dpy, ev.xmap.window, prefix)) t1 = now_ms();
            }
            if (t1 < 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        std::this_thread::sleep_for(std::chrono::seconds(idle));
        const long kb = rss_kb(pid);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        std::string rm = std::string("rm -rf ") + home;
        if (std::system(rm.c_str()) != 0) {}
        if (t1 < 0) {
            std::printf("run %d: no window within 10 s\n", run + 1);
            continue;
        }
        starts.push_back(t1 - t0);
        rss.push_back(kb / 1024.0);
        std::printf("run %d: window mapped after %.1f ms, resident %.1f MB after %d s\n", run + 1, t1 - t0,
                    kb / 1024.0, idle);
    }
    if (!starts.empty())
        std::printf("median start-up: %.1f ms; median resident memory: %.1f MB (%zu runs)\n", median(starts),
                    median(rss), starts.size());
    XCloseDisplay(dpy);
    return 0;
}
