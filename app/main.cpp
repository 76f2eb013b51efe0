#include <QApplication>
#include <QFileInfo>

#include <csignal>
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
#include "desktop/notifications.h"
#include "desktop/tray.h"
#include "schedule/schedule_file.h"
#include "timer/qt_tick_scheduler.h"
#include "ui/main_window.h"

namespace {
// The exit status of a start that ends before anything is started: help,
// version, a command line that cannot be read.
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
    return std::nullopt;
}

void say(const QString& line) {
    std::printf("%s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

// How long a running copy has to answer. Plenty for a copy that is there; a
// copy that holds the lock and does not answer in that time is stuck, and a
// second one must not run either.
constexpr int kAnswerTimeoutMs = 2000;

// The running copy's answer to a start without a command (it brought its
// window forward) or to a command (carried out: nothing to say).
int report_answer(const std::optional<zelkora::cli::Command>& command,
                  const zelkora::desktop::InstanceAnswer& answer) {
    const QString why = answer.answered ? answer.text : QStringLiteral("no answer: %1").arg(answer.text);
    if (!command) {
        if (answer.ok) {
            say(QStringLiteral("Zelkora is already running; its window has been brought forward."));
            return 0;
        }
        say(QStringLiteral("Zelkora is already running but does not answer (%1); not started again.")
                .arg(why));
        return 1;
    }
    if (answer.ok) return 0;
    std::fprintf(stderr, "zelkora: the running copy %s (%s)\n",
                 answer.answered ? "refused the command" : "does not answer", qUtf8Printable(why));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
#ifndef Q_OS_WIN
    // A reader of standard output that has gone never ends a start, not even
    // one that only prints its help or version.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    const zelkora::cli::Invocation invocation = zelkora::cli::read_command_line({argv + 1, argv + argc});
    if (const auto status = answer_without_starting(invocation)) return *status;
    const std::optional<zelkora::cli::Command>& command = invocation.command;
    // --quit: with no copy running there is nothing to end, nor anything to make.
    const bool nothing_when_alone =
        command && zelkora::cli::when_alone(command->kind) == zelkora::cli::WhenAlone::Nothing;

    // Whether a copy runs, and the request to it, before any display is
    // opened: a command comes from shells and shortcuts that have none.
    const QString dir_path = zelkora::config::config_dir_path();
    if (nothing_when_alone && !QFileInfo(dir_path).isDir()) return 0;
    // The settings folder exists before any window does.
    const auto dir = zelkora::desktop::prepare_config_dir(dir_path);
    if (nothing_when_alone && !dir.usable) return 0;  // no copy guards a folder it cannot use
    if (!dir.usable) say(dir.diagnostic);

    // One copy per settings folder: two would each overwrite what the other
    // saved. Without a usable folder nothing is saved, so nothing is guarded.
    zelkora::desktop::SingleInstance instance(dir.path);
    bool guarded = false;
    if (dir.usable) {
        const QString request = command ? QString::fromStdString(zelkora::cli::command_text(*command))
                                        : QString::fromLatin1(zelkora::desktop::kRaiseRequest);
        QString problem;
        const auto contact = instance.claim_or_ask(request, kAnswerTimeoutMs, &problem);
        switch (contact.claim) {
            case zelkora::desktop::SingleInstance::Claim::Second:
                return report_answer(command, contact.answer);
            case zelkora::desktop::SingleInstance::Claim::Failed:
                if (nothing_when_alone) return 0;
                say(QStringLiteral("Zelkora: %1; another start will not find this one").arg(problem));
                break;
            case zelkora::desktop::SingleInstance::Claim::First:
                if (nothing_when_alone) return 0;  // the lock goes with `instance`
                guarded = true;
                break;
        }
        // Settings an earlier version left in the temporary folder.
        const auto taken =
            zelkora::desktop::take_over_settings(zelkora::config::legacy_config_dir_path(), dir.path,
                                                 {QString::fromLatin1(zelkora::config::kConfigFileName),
                                                  QString::fromLatin1(zelkora::schedule::kScheduleFileName)});
        for (const QString& line : taken.diagnostics) say(line);
    }

    // The toolkit sees only the program's name, so none of its own options
    // (-platform, -reverse, -stylesheet) act, and the platform this session
    // calls for.
    QByteArray platform = zelkora::desktop::platform_for(zelkora::desktop::session_environment()).toLatin1();
    char platform_option[] = "-platform";
    int qt_argc = platform.isEmpty() ? 1 : 3;
    char* qt_argv[] = {argv[0], platform_option, platform.data(), nullptr};
    QApplication app(qt_argc, qt_argv);
    QApplication::setApplicationName(QStringLiteral("Zelkora"));
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        say(QString::fromLatin1(zelkora::desktop::kNativeWaylandNote));

    // Termination signals wait in a pipe until the exit sequence can run.
    zelkora::desktop::ExitSignals exit_signals;

    // Requests wait until the event loop runs: by then everything below is
    // ready for them.
    if (guarded) {
        QString problem;
        if (!instance.listen(&problem))
            say(QStringLiteral("Zelkora: cannot take requests (%1); another start will not find this one")
                    .arg(problem));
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
    deps.make_notifier = zelkora::desktop::make_desktop_notifier;
    zelkora::TransparentTimerApp timer_app(&window, std::move(deps));
    exit_signals.on_signal = [&timer_app](int) { timer_app.on_exit_request(); };
    timer_app.take_requests(instance.server());
    timer_app.start_timer_on_startup();  // already running: changes nothing
    // No copy was running to take the command: this one carries it out.
    if (command && zelkora::cli::when_alone(command->kind) == zelkora::cli::WhenAlone::StartAndCarryOut)
        timer_app.carry_out(*command);
    window.show();
    return app.exec();
}
