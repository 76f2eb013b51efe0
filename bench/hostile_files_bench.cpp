// Large and hostile files through the real loaders (100,000-entry schedule
// file and CSV, garbage files): time and peak resident
// memory of each, every case in a process of its own so the peaks do not mix.
//
//   hostile_files_bench [megabytes]     (default 50 MB)
//
// It measures, it does not judge: the file itself is one copy in memory at most.

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#if defined(__unix__)
#include <sys/resource.h>
#endif

#include "config/config_store.h"
#include "schedule/csv.h"
#include "schedule/schedule_file.h"
#include "schedule/time_text.h"

using namespace zelkora;

namespace {

// Processor time of this process (user + system): on a busy machine the
// wall-clock figure says more about the neighbours than about the loader.
double cpu_ms() {
#if defined(__unix__)
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
#else
    return -1;
#endif
}

// This process's own high-water mark (VmHWM); getrusage's figure would carry
// the parent's over from before exec.
long peak_rss_kb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Deterministic noise: the same garbage on every run.
QByteArray random_bytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    std::uint64_t x = 0x9E3779B97F4A7C15u;
    for (qsizetype i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        bytes[i] = static_cast<char>(x >> 56);
    }
    return bytes;
}

// Printable noise with commas, quotes and line breaks: valid UTF-8 that keeps
// the CSV reader busy to the end.
QByteArray ascii_noise(qsizetype size) {
    QByteArray bytes = random_bytes(size);
    static const char alphabet[] = "abc09:'\", \n\r\"{}[]";
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = alphabet[static_cast<unsigned char>(bytes[i]) % (sizeof alphabet - 1)];
    return bytes;
}

// A day plan of `n` entries as the program writes them: 5 s each, 3 s apart.
schedule::DeadlineList day_plan(int n) {
    schedule::DeadlineList list;
    list.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const std::int64_t start = std::int64_t{i} * 8;
        list.push_back(schedule::make_entry(schedule::format_time_of_day(start),
                                            schedule::format_time_of_day(start + 5), "00'05\"",
                                            "第 " + std::to_string(i) + " 项", schedule::kStatusWaiting));
    }
    return list;
}

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

struct Case {
    const char* name;
    std::function<QByteArray(qsizetype)> make;           // the file's bytes
    std::function<std::string(const QString& dir)> load;  // what the loader made of it
};

std::string load_config_file(const QString& dir) {
    config::ConfigStore store(dir, {"warning_time.wav", "time_up.wav"});
    const config::Settings s = store.load_config({1920, 1080}, nullptr);
    return "width " + std::to_string(s.window_width) +
           (QFile::exists(store.config_file() + ".bak") ? ", kept as .bak" : "");
}

std::string load_schedule_file(const QString& dir) {
    schedule::ScheduleStore store(dir + "/" + schedule::kScheduleFileName);
    const schedule::DeadlineList list = store.load();
    return std::to_string(list.size()) + " entries" + (store.backup_pending() ? ", .bak pending" : "");
}

std::string import_csv_file(const QString& dir) {
    schedule::DeadlineList list;
    const auto result = schedule::import_csv_file(dir + "/import.csv", list);
    return std::to_string(list.size()) + " entries" + (result.ok() ? "" : ", failed: " + result.error.substr(0, 40));
}

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"schedule-100k",
         [](qsizetype) {
             const std::string text = schedule::serialize_schedule(day_plan(100000));
             return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
         },
         load_schedule_file},
        {"csv-100k", [](qsizetype) { return schedule::export_csv(day_plan(100000)); }, import_csv_file},
        {"config-random", random_bytes,
         [](const QString& d) { return load_config_file(d); }},
        {"schedule-random", random_bytes, load_schedule_file},
        {"schedule-braces",
         [](qsizetype n) { return QByteArray("[") + QByteArray(n - 1, '{'); }, load_schedule_file},
        {"csv-random", random_bytes, import_csv_file},
        {"csv-line-breaks", [](qsizetype n) { return QByteArray(n, '\n'); }, import_csv_file},
        {"csv-ascii-noise", ascii_noise, import_csv_file},
    };
    return all;
}

QString file_for(const Case& c, const QString& dir) {
    const std::string n = c.name;
    if (n.rfind("config", 0) == 0) return dir + "/" + config::kConfigFileName;
    if (n.rfind("schedule", 0) == 0) return dir + "/" + schedule::kScheduleFileName;
    return dir + "/import.csv";
}

// Loads the case's file from `dir` in this process, which did nothing else.
int run_one(const Case& c, const QString& dir) {
    const long before = peak_rss_kb();
    const double cpu0 = cpu_ms();
    const auto t0 = std::chrono::steady_clock::now();
    const std::string outcome = c.load(dir);
    const auto t1 = std::chrono::steady_clock::now();
    const double cpu1 = cpu_ms();
    std::printf("%-16s %7.0f ms (%5.0f ms CPU)  peak RSS %4ld MB (%ld MB at start)  %s\n", c.name,
                std::chrono::duration<double, std::milli>(t1 - t0).count(), cpu1 - cpu0,
                peak_rss_kb() / 1024, before / 1024, outcome.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[2] == QLatin1String("--load")) {
        for (const Case& c : cases())
            if (args[1] == QLatin1String(c.name)) return run_one(c, args[3]);
        return 2;
    }
    const int megabytes = args.size() > 1 ? std::max(1, args[1].toInt()) : 50;
    std::printf("%d MB of garbage, 100,000-entry files; each loaded by a fresh process\n", megabytes);
    std::fflush(stdout);
    for (const Case& c : cases()) {
        QTemporaryDir dir;
        write(file_for(c, dir.path()), c.make(qsizetype{megabytes} * 1024 * 1024));
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(app.applicationFilePath(), {QString::fromLatin1(c.name), QStringLiteral("--load"), dir.path()});
        child.waitForFinished(-1);
    }
    return 0;
}
