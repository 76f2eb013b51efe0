#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "app/transparent_timer_app.h"
#include "config/config_store.h"
#include "desktop/exit_signals.h"
#include "desktop/platform_choice.h"
#include "desktop/private_dir.h"
#include "desktop/sound.h"
#include "desktop/tray.h"
#include "timer/qt_tick_scheduler.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
    // The program takes no arguments: the toolkit sees only the program's
    // name, so none of its own options (-platform, -reverse, -stylesheet) act,
    // and the platform this session calls for.
    (void)argc;
    QByteArray platform = zelkora::desktop::platform_for(zelkora::desktop::session_environment()).toLatin1();
    char platform_option[] = "-platform";
    int qt_argc = platform.isEmpty() ? 1 : 3;
    char* qt_argv[] = {argv[0], platform_option, platform.data(), nullptr};
    QApplication app(qt_argc, qt_argv);
    QApplication::setApplicationName(QStringLiteral("Zelkora"));
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        std::printf("%s\n", zelkora::desktop::kNativeWaylandNote);
        std::fflush(stdout);
    }

    // Termination signals wait in a pipe until the exit sequence can run.
    zelkora::desktop::ExitSignals exit_signals;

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
    deps.make_tray = zelkora::desktop::make_system_tray_icon;
    deps.tray_after_first_frame = true;
    zelkora::TransparentTimerApp timer_app(&window, std::move(deps));
    exit_signals.on_signal = [&timer_app](int) { timer_app.on_exit_request(); };
    timer_app.start_timer_on_startup();  // already running: changes nothing
    window.show();
    return app.exec();
}
