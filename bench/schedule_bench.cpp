// Schedule figures at 10,000 and 100,000 entries: table refresh, re-flow with a
// hole behind every entry, CSV export/import, schedule file save/load.
// Prints the best of a few runs of each; it measures, it does not judge.
//
// At 100,000 entries the re-flow builds a new list of ~200,000 entries (~43 MB)
// in memory the allocator maps afresh each time; on virtual machines with slow
// page faults that first touch dominates. GLIBC_TUNABLES=glibc.malloc.hugetlb=1
// shows the figure without most of it.

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <sstream>

#include "schedule/csv.h"
#include "schedule/reflow.h"
#include "schedule/schedule_file.h"
#include "schedule/schedule_table_model.h"
#include "schedule/time_text.h"

using namespace zelkora::schedule;

namespace {

// Entries of 5 s with a 3 s hole behind each (wrapping past midnight at 100k).
DeadlineList holey_list(int n) {
    DeadlineList list;
    list.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const std::int64_t start = std::int64_t{i} * 8;
        list.push_back(make_entry(format_time_of_day(start), format_time_of_day(start + 5), "00'05\"",
                                  "第 " + std::to_string(i) + " 项", kStatusWaiting));
    }
    return list;
}

// Best of `runs`; `prepare` runs untimed before each.
double best_ms(int runs, const std::function<void()>& prepare, const std::function<void()>& work) {
    double best = 1e300;
    for (int r = 0; r < runs; ++r) {
        prepare();
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

void report(const char* what, int n, double ms, double target_at_10k) {
    const double target = n <= 10000 ? target_at_10k : target_at_10k * 12;
    std::printf("%-28s %7d entries  %9.2f ms   (target < %.0f ms)\n", what, n, ms, target);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const int runs = 5;

    for (int n : {10000, 100000}) {
        const DeadlineList base = holey_list(n);
        DeadlineList list;

        const double reflow = best_ms(runs, [&] { list = base; },
                                      [&] { adjust_subsequent_entries(list, 0); });
        report("re-flow (hole after each)", n, reflow, 20);

        list = base;
        ScheduleTableModel model(list);
        std::ostringstream sink;
        const double refresh = best_ms(runs, [] {}, [&] { model.refresh(43200.5, &sink); });
        report("table refresh", n, refresh, 20);

        QByteArray csv;
        const double export_ms = best_ms(runs, [] {}, [&] { csv = export_csv(base); });
        report("CSV export", n, export_ms, 50);
        DeadlineList imported;
        const double import_ms = best_ms(runs, [&] { imported.clear(); },
                                         [&] { import_csv(csv, imported); });
        report("CSV import", n, import_ms, 50);

        ScheduleStore store(dir.filePath(QStringLiteral("Zelkora_schedule.json")));
        const double save = best_ms(runs, [] {}, [&] { store.save(base); });
        report("schedule file save", n, save, 50);
        DeadlineList loaded;
        const double load = best_ms(runs, [&] { loaded.clear(); loaded.shrink_to_fit(); },
                                    [&] { loaded = store.load(); });
        report("schedule file load", n, load, 50);
        if (loaded.size() != base.size() || imported.size() != base.size())
            std::printf("  (round trip lost entries: %zu / %zu)\n", loaded.size(), imported.size());
    }
    return 0;
}
