// Edge resizing: 200 drag steps on the bottom-right edge of the real main
// window, each a call of on_resize (new size, then resize_font) followed by a
// synchronous repaint. Prints per-step times.
//   resize_bench [steps=200]      (offscreen unless QT_QPA_PLATFORM/DISPLAY say otherwise)
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/transparent_timer_app.h"
#include "desktop/sound.h"
#include "timer/qt_tick_scheduler.h"
#include "ui/main_window.h"

namespace {

void print_stats(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) {
        return ms[static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1))];
    };
    std::printf("%-28s n=%zu  min %.3f  median %.3f  p95 %.3f  max %.3f ms\n", what, ms.size(), ms.front(),
                at(0.5), at(0.95), ms.back());
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    const int steps = argc > 1 ? std::atoi(argv[1]) : 200;

    QTemporaryDir dir;
    zelkora::QtTickScheduler scheduler;
    auto sound = zelkora::desktop::make_sound_player();
    zelkora::ui::MainWindow window;
    zelkora::AppDeps deps;
    deps.scheduler = &scheduler;
    deps.sound = sound.get();
    deps.config_dir = dir.path();
    deps.exit_process = [](int) {};
    deps.start_clock_refresh = false;
    zelkora::TransparentTimerApp app(&window, std::move(deps));
    app.toggle_current_time();  // both labels change font at every step
    if (qEnvironmentVariableIsSet("BENCH_NO_BAR")) app.toggle_button_frame();
    if (qEnvironmentVariableIsSet("BENCH_NO_CLOCK")) app.toggle_current_time();
    window.setGeometry(100, 100, 380, 150);
    window.show();
    QCoreApplication::processEvents();

    std::vector<double> resize_only, with_paint;
    QPoint pointer(window.width() - 2, window.height() - 2);
    app.on_resize_start(pointer);
    QElapsedTimer t;
    for (int i = 0; i < steps; ++i) {
        // Out to 580 x 350 and back, one pixel a step on both axes.
        const int d = (i % 400) < 200 ? 1 : -1;
        pointer += QPoint(d, d);
        t.start();
        app.on_resize(pointer);
        const double a = static_cast<double>(t.nsecsElapsed()) / 1e6;
        window.repaint();
        QCoreApplication::processEvents();
        const double b = static_cast<double>(t.nsecsElapsed()) / 1e6;
        resize_only.push_back(a);
        with_paint.push_back(b);
    }
    app.on_resize_end();
    std::printf("platform %s, final size %dx%d, time font %d pt\n",
                qPrintable(QGuiApplication::platformName()), window.width(), window.height(),
                app.font_size.pointSize());
    print_stats("on_resize (incl. resize_font)", resize_only);
    print_stats("on_resize + repaint", with_paint);
    return 0;
}
