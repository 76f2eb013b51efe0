#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "app/transparent_timer_app.h"
#include "config/config_store.h"
#include "desktop/private_dir.h"
#include "desktop/sound.h"
#include "timer/qt_tick_scheduler.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelkora"));

    // The settings folder exists before any window does.
    const auto dir = zelkora::desktop::prepare_config_dir(zelkora::config::config_dir_path());
    if (!dir.usable) std::printf("%s\n", qPrintable(dir.diagnostic));

    zelkora::QtTickScheduler scheduler;
    auto sound = zelkora::desktop::make_sound_player();

    zelkora::ui::MainWindow window;
    zelkora::AppDeps deps;
    deps.scheduler = &scheduler;
    deps.sound = sound.get();
    deps.config_dir = dir.path;
    deps.config_dir_usable = dir.usable;
    deps.exit_process = [](int code) {
        std::fflush(nullptr);
        std::_Exit(code);
    };
    zelkora::TransparentTimerApp timer_app(&window, std::move(deps));
    timer_app.start_timer_on_startup();  // already running: changes nothing
    window.show();
    return app.exec();
}
