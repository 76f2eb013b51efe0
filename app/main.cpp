#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/command_line.h"
#include "app/transparent_timer_app.h"
#include "config/config.h"
#include "config/config_store.h"
#include "desktop/exit_signals.h"
#include "desktop/global_hotkeys.h"
#include "desktop/platform_choice.h"
#include "desktop/private_dir.h"
#include "desktop/single_instance.h"
#include "desktop/sound.h"
#include "desktop/tray.h"
#include "schedule/schedule_file.h"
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

void say(const QString& line) {
    std::printf("%s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

// A second start: the running copy brings its window forward, and this one
// goes. 2 s is plenty for a copy that is there; a copy that holds the lock and
// does not answer in that time is stuck, and a second one must not run either.
int hand_over_to_running_copy(const zelkora::desktop::SingleInstance& instance) {
    const auto answer =
        zelkora::desktop::ask_running_instance(instance.socket_name(), QStringLiteral("show"), {}, 2000);
    if (answer.ok) {
        say(QStringLiteral("Zelkora is already running; its window has been brought forward."));
        return 0;
    }
    say(QStringLiteral("Zelkora is already running but does not answer (%1); not started again.")
            .arg(answer.answered ? answer.text : QStringLiteral("no answer: %1").arg(answer.text)));
    return 1;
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
    if (!dir.usable) say(dir.diagnostic);

    // One copy per settings folder: two would each overwrite what the other
    // saved. Without a usable folder nothing is saved, so nothing is guarded.
    zelkora::desktop::SingleInstance instance(dir.path);
    if (dir.usable) {
        QString problem;
        switch (instance.claim(&problem)) {
            case zelkora::desktop::SingleInstance::Claim::Second:
                return hand_over_to_running_copy(instance);
            case zelkora::desktop::SingleInstance::Claim::Failed:
                say(QStringLiteral("Zelkora: %1; another start will not find this one").arg(problem));
                break;
            case zelkora::desktop::SingleInstance::Claim::First:
                if (!problem.isEmpty())
                    say(QStringLiteral(
                            "Zelkora: cannot take requests (%1); another start will not find this one")
                            .arg(problem));
                break;
        }
        // Settings an earlier version left in the temporary folder.
        const auto taken =
            zelkora::desktop::take_over_settings(zelkora::config::legacy_config_dir_path(), dir.path,
                                                 {QString::fromLatin1(zelkora::config::kConfigFileName),
                                                  QString::fromLatin1(zelkora::schedule::kScheduleFileName)});
        for (const QString& line : taken.diagnostics) say(line);
    }

    zelkora::QtTickScheduler scheduler;
    auto sound = zelkora::desktop::make_sound_player();

    zelkora::ui::MainWindow window;
    zelkora::AppDeps deps;
    deps.scheduler = &scheduler;
    deps.sound = sound.get();
    deps.config_dir = dir.path;
    deps.config_dir_usable = dir.usable;
    deps.exit_process = [&instance](int code) {
        instance.release();
        std::fflush(nullptr);
        std::_Exit(code);
    };
    deps.make_tray = zelkora::desktop::make_system_tray_icon;
    deps.tray_after_first_frame = true;
    deps.make_hotkeys = zelkora::desktop::make_global_hotkeys;
    zelkora::TransparentTimerApp timer_app(&window, std::move(deps));
    exit_signals.on_signal = [&timer_app](int) { timer_app.on_exit_request(); };
    instance.server().handle(QStringLiteral("show"), [&timer_app](const QString&) {
        timer_app.bring_to_front();
        return zelkora::desktop::InstanceReply::done();
    });
    timer_app.start_timer_on_startup();  // already running: changes nothing
    // No copy was running to take the command: this one carries it out.
    if (invocation.command &&
        zelkora::cli::when_alone(invocation.command->kind) == zelkora::cli::WhenAlone::StartAndCarryOut)
        timer_app.carry_out(*invocation.command);
    window.show();
    return app.exec();
}
