#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/command_line.h"
#include "app/transparent_timer_app.h"
#include "config/config_store.h"
#include "desktop/exit_signals.h"
#include "desktop/global_hotkeys.h"
#include "desktop/platform_choice.h"
#include "desktop/private_dir.h"
#include "desktop/sound.h"
#include "desktop/tray.h"
#include "timer/qt_tick_scheduler.h"
#include "ui/main_window.h"

namespace {
// The exit status of a start that ends before anything is started: help,
// version, a command line that cannot be read, a command with nothing to act on.
std::optional<int> answer_without_starting(const zelkora::cli::Invocation& invocation) {
    using zelkora::cli::Action;
    switch (invocation.action) {
        case Action::Help:
            std::fputs(zelkora::cli::usage_text().c_str(), stdout);
            return 0;
        case Action::Version:
            std::printf("%s\n", zelkora::cli::version_text().c_str());
            return 0;
        case Action::Error:
            std::fprintf(stderr, "%s\n", invocation.error.c_str());
            return zelkora::cli::kExitUsage;
        case Action::Run:
            break;
    }
    if (invocation.command &&
        zelkora::cli::when_alone(invocation.command->kind) == zelkora::cli::WhenAlone::Nothing)
        return 0;
    return std::nullopt;
}
}  // namespace

int main(int argc, char** argv) {
    const zelkora::cli::Invocation invocation = zelkora::cli::read_command_line({argv + 1, argv + argc});
    if (const auto status = answer_without_starting(invocation)) return *status;

    // The toolkit sees only the program's name, so none of its own options
    // (-platform, -reverse, -stylesheet) act, and the platform this session
    // calls for.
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
    deps.make_hotkeys = zelkora::desktop::make_global_hotkeys;
    zelkora::TransparentTimerApp timer_app(&window, std::move(deps));
    exit_signals.on_signal = [&timer_app](int) { timer_app.on_exit_request(); };
    timer_app.start_timer_on_startup();  // already running: changes nothing
    // No copy was running to take the command: this one carries it out.
    if (invocation.command &&
        zelkora::cli::when_alone(invocation.command->kind) == zelkora::cli::WhenAlone::StartAndCarryOut)
        timer_app.carry_out(*invocation.command);
    window.show();
    return app.exec();
}
