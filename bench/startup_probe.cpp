// Starts programs under the current X display and measures the time from exec
// until a program's first top-level window whose title begins with a given
// prefix is mapped, then its resident memory after a few seconds of idling.
//   startup_probe RUNS IDLE_SECONDS PROGRAM TITLE_PREFIX [PROGRAM TITLE_PREFIX]...
// The programs take turns, in an order reversed every round (A B, B A, ...), so
// that a machine growing busier or quieter weighs on each alike; one unmeasured
// start of each comes first, to fill the file cache. Every later program is
// compared with the first one. Each run gets its own TMPDIR and XDG_CONFIG_HOME,
// so every start is a first start.
//
// A program that writes lines "zelkora start: PHASE NANOSECONDS" (the monotonic
// clock) to standard error when ZELKORA_START_TRACE is set gets the median time
// from exec to each of its phases printed. After the idle time, the resident
// memory is also broken down by what holds it (each library, the heap, other
// anonymous memory), medians side by side for every program.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dirent.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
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

// CPU time the process has had so far, all threads, in milliseconds. Unlike
// the wall time it hardly grows when other processes keep the CPUs busy.
double cpu_ms(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return -1;
    double ns = 0;
    while (const dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream stat(tasks + "/" + e->d_name + "/schedstat");
        double on_cpu = 0;
        if (stat >> on_cpu) ns += on_cpu;
    }
    closedir(dir);
    return ns / 1e6;
}

// Resident memory after the idle time by what holds it: a library's or
// file's name, "[heap]", or "[anon]" for the other anonymous mappings, in kB.
std::map<std::string, double> rss_by_holder(pid_t pid) {
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::map<std::string, double> out;
    std::string line, holder;
    while (std::getline(smaps, line)) {
        if (line.rfind("Rss:", 0) == 0) {
            out[holder] += std::atof(line.c_str() + 4);
            continue;
        }
        // A mapping's first line: address range, perms, offset, dev, inode, [path].
        if (line.empty() || line.find(':') == std::string::npos || !std::isxdigit(static_cast<unsigned char>(line[0])) ||
            line.find('-') > 16)
            continue;
        std::istringstream fields(line);
        std::string range, perms, offset, dev, inode, path;
        fields >> range >> perms >> offset >> dev >> inode;
        std::getline(fields >> std::ws, path);
        if (path.empty()) holder = "[anon]";
        else if (path[0] == '[') holder = path == "[heap]" ? path : "[anon]";
        else holder = path.substr(path.rfind('/') + 1);
    }
    return out;
}

// The phases a traced program wrote, in ms after t0 (its exec), in order.
std::vector<std::pair<std::string, double>> phases(const std::string& file, double t0) {
    std::ifstream in(file);
    std::vector<std::pair<std::string, double>> out;
    std::string line;
    const std::string tag = "zelkora start: ";
    while (std::getline(in, line)) {
        if (line.rfind(tag, 0) != 0) continue;
        std::istringstream fields(line.substr(tag.size()));
        std::string name;
        double ns = 0;
        if (fields >> name >> ns) out.emplace_back(name, ns / 1e6 - t0);
    }
    return out;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Program {
    const char* path;
    std::string title;
    std::vector<double> starts, cpu, rss;
    std::vector<std::string> phase_order;
    std::map<std::string, std::vector<double>> phase_ms;
    std::map<std::string, std::vector<double>> holder_kb;
};

struct Sample {
    double ms = -1;   // exec until mapped; negative: no window within 10 s
    double cpu = -1;  // CPU time of the process until then
    double mb = 0;    // resident after the idle time
    std::vector<std::pair<std::string, double>> phases;
    std::map<std::string, double> holders;
};

Sample measure(Display* dpy, const Program& program, int idle) {
    char tmpl[] = "/tmp/zelkora-startup-XXXXXX";
    const char* home = mkdtemp(tmpl);
    XSync(dpy, True);
    const double t0 = now_ms();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("TMPDIR", home, 1);
        setenv("XDG_CONFIG_HOME", home, 1);
        setenv("ZELKORA_START_TRACE", "1", 1);
        const std::string err = std::string(home) + "/stderr.txt";
        if (!freopen("/dev/null", "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(127);
        execl(program.path, program.path, static_cast<char*>(nullptr));
        _exit(127);
    }
    Sample sample;
    double t1 = -1;
    while (t1 < 0 && now_ms() - t0 < 10000) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == MapNotify && title_matches(dpy, ev.xmap.window, program.title)) {
                t1 = now_ms();
                sample.cpu = cpu_ms(pid);
            }
        }
        if (t1 < 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::this_thread::sleep_for(std::chrono::seconds(idle));
    const long kb = rss_kb(pid);
    sample.holders = rss_by_holder(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    sample.phases = phases(std::string(home) + "/stderr.txt", t0);
    std::string rm = std::string("rm -rf ") + home;
    if (std::system(rm.c_str()) != 0) {}
    if (t1 >= 0) sample.ms = t1 - t0;
    sample.mb = kb / 1024.0;
    return sample;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5 || (argc - 3) % 2 != 0) {
        std::fprintf(stderr, "usage: %s RUNS IDLE_SECONDS PROGRAM TITLE_PREFIX [PROGRAM TITLE_PREFIX]...\n",
                     argv[0]);
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    const int idle = std::max(0, std::atoi(argv[2]));
    std::vector<Program> programs;
    for (int i = 3; i + 1 < argc; i += 2) programs.push_back({argv[i], argv[i + 1], {}, {}, {}, {}, {}, {}});

    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "cannot open display\n");
        return 2;
    }
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);

    for (const Program& p : programs) measure(dpy, p, 0);
    for (int run = 0; run < runs; ++run) {
        for (std::size_t k = 0; k < programs.size(); ++k) {
            Program& p = programs[run % 2 ? programs.size() - 1 - k : k];
            const Sample sample = measure(dpy, p, idle);
            if (sample.ms < 0) {
                std::printf("run %d, %s: no window within 10 s\n", run + 1, p.title.c_str());
                continue;
            }
            p.starts.push_back(sample.ms);
            p.cpu.push_back(sample.cpu);
            p.rss.push_back(sample.mb);
            for (const auto& [name, ms] : sample.phases) {
                if (!p.phase_ms.count(name)) p.phase_order.push_back(name);
                p.phase_ms[name].push_back(ms);
            }
            for (const auto& [holder, kb_held] : sample.holders) p.holder_kb[holder].push_back(kb_held);
            std::printf("run %d, %s (%s): window mapped after %.1f ms (%.1f ms CPU), resident %.1f MB after %d s\n",
                        run + 1, p.title.c_str(), p.path, sample.ms, sample.cpu, sample.mb, idle);
            std::fflush(stdout);
        }
    }
    const Program& base = programs.front();
    for (const Program& p : programs) {
        if (p.starts.empty()) continue;
        std::printf("%s (%s): median start-up %.1f ms (%.1f ms CPU), median resident memory %.1f MB (%zu runs)\n",
                    p.title.c_str(), p.path, median(p.starts), median(p.cpu), median(p.rss), p.starts.size());
        if (&p != &base && !base.starts.empty())
            std::printf("%s / %s: %.2fx the start-up time, %.2fx the CPU time, %.2fx the resident memory\n",
                        p.title.c_str(), base.title.c_str(), median(p.starts) / median(base.starts),
                        median(p.cpu) / median(base.cpu), median(p.rss) / median(base.rss));
    }
    for (const Program& p : programs) {
        if (p.phase_order.empty()) continue;
        std::printf("%s, median time from exec to each phase it writes:\n", p.title.c_str());
        for (const std::string& name : p.phase_order)
            std::printf("  %-28s %7.1f ms\n", name.c_str(), median(p.phase_ms.at(name)));
        std::printf("  %-28s %7.1f ms\n", "mapped", median(p.starts));
    }
    // The first frame on the screen, where every program says when: a window
    // that lays itself out before it is mapped does its font work before the
    // map, one that does not does it after, before its first frame.
    for (const Program& p : programs) {
        if (&p == &base || !p.phase_ms.count("first_frame") || !base.phase_ms.count("first_frame")) continue;
        std::printf("%s / %s: %.2fx the time from exec to the first frame (%.1f ms against %.1f ms)\n",
                    p.title.c_str(), base.title.c_str(),
                    median(p.phase_ms.at("first_frame")) / median(base.phase_ms.at("first_frame")),
                    median(p.phase_ms.at("first_frame")), median(base.phase_ms.at("first_frame")));
    }
    // What holds the memory: every holder of 100 kB or more in some program,
    // largest first by the last program's figure (runs without it count 0).
    std::map<std::string, std::vector<double>> table;
    for (std::size_t k = 0; k < programs.size(); ++k) {
        for (const auto& [holder, kbs] : programs[k].holder_kb) {
            std::vector<double> all = kbs;
            all.resize(programs[k].rss.size(), 0.0);
            auto& row = table[holder];
            row.resize(programs.size(), 0.0);
            row[k] = median(all);
        }
    }
    std::vector<std::pair<std::string, std::vector<double>>> rows;
    for (auto& [holder, row] : table) {
        row.resize(programs.size(), 0.0);
        if (*std::max_element(row.begin(), row.end()) >= 100) rows.emplace_back(holder, row);
    }
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second.back() > b.second.back(); });
    std::printf("resident memory after %d s by holder, median kB:", idle);
    for (const Program& p : programs) std::printf(" | %s", p.title.c_str());
    std::printf("\n");
    for (const auto& [holder, row] : rows) {
        std::printf("  %-36s", holder.c_str());
        for (double kb_held : row) std::printf(" %9.0f", kb_held);
        std::printf("\n");
    }
    XCloseDisplay(dpy);
    return 0;
}
