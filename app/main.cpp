#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>

#include "app/transparent_timer_app.h"
#include "config/config_store.h"
#include "desktop/sound.h"
#include "timer/qt_tick_scheduler.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelkora"));

    // The settings folder exists before any window does.
    const QString config_dir = QDir::tempPath() + QStringLiteral("/Zelkora");
    const bool usable = QDir().mkpath(config_dir);

    zelkora::QtTickScheduler scheduler;
    auto sound = zelkora::desktop::make_sound_player();

    zelkora::ui::MainWindow window;
    zelkora::AppDeps deps;
    deps.scheduler = &scheduler;
    deps.sound = sound.get();
    deps.config_dir = config_dir;
    deps.config_dir_usable = usable;
    deps.exit_process = [](int code) {
        std::fflush(nullptr);
        std::_Exit(code);
    };
    zelkora::TransparentTimerApp timer_app(&window, std::move(deps));
    timer_app.start_timer_on_startup();  // already running: changes nothing
    window.show();
    return app.exec();
}
