// The program's entry: one start of `zelkora`, step by step.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "app/command_line.h"
#include "app/transparent_timer_app.h"
#include "base/diagnostics.h"
#include "base/start_trace.h"
#include "config/config.h"
#include "config/atomic_file.h"
#include "config/config_store.h"
#include "desktop/exit_signals.h"
#include "desktop/font_warmup.h"
#include "desktop/global_hotkeys.h"
#include "desktop/platform_choice.h"
#include "desktop/process_memory.h"
#include "desktop/private_dir.h"
#include "desktop/single_instance.h"
#include "desktop/sound.h"
#include "desktop/notifications.h"
#include "desktop/tray.h"
#include "schedule/schedule_file.h"
#include "timer/qt_tick_scheduler.h"
#include "ui/main_window.h"

namespace {

using namespace zelkora;

// How long a running copy has to answer. Plenty for a copy that is there; a
// copy that holds the lock and does not answer in that time is stuck, and a
// second one must not run either.
constexpr int kAnswerTimeoutMs = 2000;

// What a start has found out so far.
struct Start {
    std::optional<cli::Command> command;
    desktop::PrivateDir dir;
    std::unique_ptr<desktop::SingleInstance> instance;
    bool guarded = false;  // this copy holds the lock: it takes the requests of later starts

    // --quit: with no copy running there is nothing to end, nor anything to make.
    bool nothing_when_alone() const {
        return command && cli::when_alone(command->kind) == cli::WhenAlone::Nothing;
    }
};

// A reader of standard output that has gone never ends a start, not even one
// that only prints its help or version.
void ignore_a_closed_output() {
#ifndef Q_OS_WIN
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

// The exit status of a start that ends before anything is started: help,
// version, a command line that cannot be read.
std::optional<int> answer_without_starting(const cli::Invocation& invocation) {
    switch (invocation.action) {
        case cli::Action::Help:
            std::fputs(cli::usage_text().c_str(), stdout);
            return 0;
        case cli::Action::Version:
            std::printf("%s\n", cli::version_text().c_str());
            return 0;
        case cli::Action::Error:
            std::fprintf(stderr, "%s\n", invocation.error.c_str());
            return cli::kExitUsage;
        case cli::Action::Run:
            break;
    }
    return std::nullopt;
}

// The settings folder exists, checked, before any window does. Whether a copy
// runs, and the request to it, come before any display is opened too: a
// command comes from shells and shortcuts that have none.
std::optional<int> prepare_settings_folder(Start& start) {
    const QString path = config::config_dir_path();
    if (start.nothing_when_alone() && !QFileInfo(path).isDir()) return 0;
    start.dir = desktop::prepare_config_dir(path);
    if (start.nothing_when_alone() && !start.dir.usable) return 0;  // no copy guards a folder it cannot use
    if (!start.dir.usable) base::say(start.dir.diagnostic);
    return std::nullopt;
}

// A line for whoever started this copy, when it does not run: on standard
// output for a start without a command, as every line of a start; on the
// error output for a command, which says nothing when it is done.
void tell(const std::optional<cli::Command>& command, const QString& line) {
    if (command)
        std::fprintf(stderr, "zelkora: %s\n", qUtf8Printable(line));
    else
        base::print_line(QStringLiteral("Zelkora: ") + line);
}

// How long the holder of the lock has had it, once it could have started.
constexpr qint64 kStartingSeconds = 30;

QString holder_text(const desktop::SingleInstance::Holder& holder) {
    return holder.pid ? QStringLiteral("PID %1").arg(holder.pid) : QStringLiteral("PID unknown");
}

// What a start that found another copy says, and its exit status: the
// running copy's answer to a start without a command (it brought its window
// forward) or to a command (carried out: nothing to say). What the other side
// sent is printed as plain text only.
int report_contact(const Start& start, const desktop::SingleInstance::Contact& contact) {
    const std::optional<cli::Command>& command = start.command;
    const desktop::InstanceAnswer& answer = contact.answer;
    const QString why = base::shown_plain(answer.text);
    if (contact.claim == desktop::SingleInstance::Claim::Elsewhere) {
        tell(command,
             QStringLiteral("Zelkora runs on %1 (%2) with the settings in %3; not started here. Quit it "
                            "there, or, if it runs no more, delete %4 and start again.")
                 .arg(contact.holder.host.isEmpty() ? QStringLiteral("another machine")
                                                    : QStringLiteral("host %1").arg(contact.holder.host),
                      holder_text(contact.holder), start.dir.path, start.instance->lock_file()));
        return 1;
    }
    if (answer.foreign) {
        tell(command,
             QStringLiteral("%1; %2").arg(why, command ? QStringLiteral("the command was not handed over")
                                                       : QStringLiteral("not started")));
        return 1;
    }
    if (!answer.answered && contact.starting) {
        const qint64 held = contact.holder.seconds_held;
        if (held < 0 || held < kStartingSeconds) {
            if (!command) {
                tell(command,
                     QStringLiteral(
                         "Zelkora is starting already (%1); its window comes up once it has started.")
                         .arg(holder_text(contact.holder)));
                return 0;
            }
            tell(command, QStringLiteral("the running copy is still starting (%1); try again in a moment")
                              .arg(holder_text(contact.holder)));
            return 1;
        }
        tell(command,
             QStringLiteral("the running copy (%1) takes no requests; %2")
                 .arg(holder_text(contact.holder), command ? QStringLiteral("the command was not carried out")
                                                           : QStringLiteral("not started again")));
        return 1;
    }
    const QString reason = answer.answered ? why : QStringLiteral("no answer: %1").arg(why);
    if (!command) {
        if (answer.ok) {
            base::print_line(QStringLiteral("Zelkora is already running; its window has been brought forward."));
            return 0;
        }
        base::print_line(
            QStringLiteral("Zelkora is already running but does not answer (%1); not started again.")
                .arg(reason));
        return 1;
    }
    if (answer.ok) return 0;
    tell(command,
         QStringLiteral("the running copy %1 (%2)")
             .arg(answer.answered ? QStringLiteral("refused the command") : QStringLiteral("does not answer"),
                  reason));
    return 1;
}

// One copy per settings folder: two would each overwrite what the other
// saved. This start takes the lock, or hands its request to the copy that
// holds it. Without a usable folder nothing is saved, so nothing is guarded.
std::optional<int> claim_or_ask(Start& start) {
    start.instance = std::make_unique<desktop::SingleInstance>(
        start.dir.path, start.nothing_when_alone() ? desktop::SingleInstance::Use::AskOnly
                                                   : desktop::SingleInstance::Use::Run);
    if (!start.dir.usable) return std::nullopt;
    const QString request = start.command ? QString::fromStdString(cli::command_text(*start.command))
                                          : QString::fromLatin1(desktop::kRaiseRequest);
    QString problem;
    const auto contact = start.instance->claim_or_ask(request, kAnswerTimeoutMs, &problem);
    switch (contact.claim) {
        case desktop::SingleInstance::Claim::Second:
        case desktop::SingleInstance::Claim::Elsewhere:
            return report_contact(start, contact);
        case desktop::SingleInstance::Claim::Failed:
            if (start.nothing_when_alone()) return 0;
            base::say(QStringLiteral("%1; another start will not find this one").arg(problem));
            break;
        case desktop::SingleInstance::Claim::First:
            if (start.nothing_when_alone()) return 0;  // the lock goes with the instance
            start.guarded = true;
            break;
    }
    return std::nullopt;
}

// What a save killed half-way left behind: no other copy writes here now.
void remove_leftovers(const Start& start) {
    if (!start.guarded) return;
    for (const char* name : {config::kConfigFileName, schedule::kScheduleFileName})
        config::remove_leftover_temporaries(QDir(start.dir.path).filePath(QString::fromLatin1(name)));
}

// Settings an earlier version left in the temporary folder.
void take_over_old_settings(const Start& start) {
    if (!start.dir.usable) return;
    const auto taken = desktop::take_over_settings(
        config::legacy_config_dir_path(), start.dir.path,
        {QString::fromLatin1(config::kConfigFileName), QString::fromLatin1(schedule::kScheduleFileName)});
    for (const QString& line : taken.diagnostics) base::say(line);
}

// The toolkit's command line: the program's name, so that none of the
// toolkit's own options (-platform, -reverse, -stylesheet) act, and the
// platform this session calls for.
struct ToolkitArguments {
    explicit ToolkitArguments(char* program)
        : platform(desktop::platform_for(desktop::session_environment()).toLatin1()),
          argc(platform.isEmpty() ? 1 : 3),
          argv{program, platform_option, platform.data(), nullptr} {}
    QByteArray platform;
    char platform_option[10] = "-platform";
    int argc;
    char* argv[4];
};

// Without a display the toolkit ends the process inside its constructor
// (an abort, status 134), with lines of its own and this copy's lock left
// behind. A start says so in one line instead, lets go of the lock and ends
// with status 1. What the toolkit says meanwhile is held back, and passed on
// once it has started after all.
class NoDisplayExit {
public:
    explicit NoDisplayExit(desktop::SingleInstance& instance) {
        instance_ = &instance;
        previous_ = qInstallMessageHandler(&hold);
    }
    ~NoDisplayExit() {
        qInstallMessageHandler(previous_);
        for (const Held& message : held_) {
            const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
            if (previous_) previous_(message.type, context, message.text);
        }
        held_.clear();
        instance_ = nullptr;
    }
    NoDisplayExit(const NoDisplayExit&) = delete;
    NoDisplayExit& operator=(const NoDisplayExit&) = delete;

private:
    struct Held {
        QtMsgType type;
        QByteArray category;
        QString text;
    };

    static void hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtFatalMsg) end_without_display();
        held_.push_back({type, QByteArray(context.category), text});
    }

    [[noreturn]] static void end_without_display() {
        // The platform's own first words, when it gave any ("could not connect to display :9").
        QString reason;
        for (auto it = held_.begin(); it != held_.end() && reason.isEmpty(); ++it)
            if (it->category.startsWith("qt.qpa")) reason = it->text.simplified();
        std::fprintf(stderr, "zelkora: no display%s; not started\n",
                     reason.isEmpty() ? "" : qUtf8Printable(QStringLiteral(" (%1)").arg(reason)));
        if (instance_) instance_->release();
        std::fflush(nullptr);
        std::_Exit(1);
    }

    static inline desktop::SingleInstance* instance_ = nullptr;
    static inline QtMessageHandler previous_ = nullptr;
    static inline std::vector<Held> held_;
};

// The toolkit, on its display.
std::unique_ptr<QApplication> open_display(ToolkitArguments& arguments, Start& start) {
    std::unique_ptr<QApplication> app;
    {
        const NoDisplayExit no_display(*start.instance);
        app = std::make_unique<QApplication>(arguments.argc, arguments.argv);
    }
    QApplication::setApplicationName(QStringLiteral("Zelkora"));
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        base::print_line(QString::fromLatin1(desktop::kNativeWaylandNote));
    return app;
}

// The program itself: the application object with its platform layers, on the
// event loop until the exit sequence ends the process.
int run(Start& start) {
    // Termination signals wait in a pipe until the exit sequence can run.
    desktop::ExitSignals exit_signals;

    QtTickScheduler scheduler;
    auto sound = desktop::make_sound_player();

    ui::MainWindow window;
    desktop::FontWarmup fonts;
    AppDeps deps;
    deps.scheduler = &scheduler;
    deps.sound = sound.get();
    deps.config_dir = start.dir.path;
    deps.config_dir_usable = start.dir.usable;
    deps.exit_process = [instance = start.instance.get()](int code) {
        instance->release();
        std::fflush(nullptr);
        std::_Exit(code);
    };
    deps.make_tray = desktop::make_system_tray_icon;
    deps.after_first_frame = true;
    deps.make_hotkeys = desktop::make_global_hotkeys;
    deps.make_notifier = desktop::make_desktop_notifier;
    const bool carries_out_command =
        start.command && cli::when_alone(start.command->kind) == cli::WhenAlone::StartAndCarryOut;
    const auto show = [&window, &fonts] {
        window.show();
        base::start_phase("shown");
        fonts.start();
    };
    // A command carried out at start may change the window's frame, which
    // hides and maps it again: done to a window the window manager has not
    // taken yet, that could leave it unmapped. Such a start shows its window
    // once the command is done.
    if (!carries_out_command) deps.show_window = show;
    deps.before_first_text = [&fonts] { fonts.finish(); };
    TransparentTimerApp timer_app(&window, std::move(deps));
    base::start_phase("window_built");
    exit_signals.on_signal = [&timer_app](int) { timer_app.on_exit_request(); };
    timer_app.take_requests(start.instance->server());
    // Requests are taken once the event loop runs: until then a later start
    // finds nobody listening and says that this copy is starting, rather
    // than that it does not answer.
    if (start.guarded) {
        QTimer::singleShot(0, [&start, &timer_app] {
            QString problem;
            if (!start.instance->listen(&problem))
                base::say(QStringLiteral("cannot take requests (%1); another start will not find this one")
                              .arg(problem));
            // A folder emptied by hand while this copy runs: the lock, the
            // socket and both files come back.
            start.instance->keep_in_place([&timer_app] { timer_app.save_all_files(); });
        });
    }
    timer_app.start_timer_on_startup();  // already running: changes nothing
    // No copy was running to take the command: this one carries it out.
    if (carries_out_command) {
        timer_app.carry_out(*start.command);
        window.show();
        base::start_phase("shown");
    }
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    base::start_phase("main");
    desktop::share_one_heap();
    ignore_a_closed_output();
    const cli::Invocation invocation = cli::read_command_line({argv + 1, argv + argc});
    if (const auto status = answer_without_starting(invocation)) return *status;
    Start start{invocation.command, {}, {}, false};
    if (const auto status = prepare_settings_folder(start)) return *status;
    base::start_phase("folder");
    if (const auto status = claim_or_ask(start)) return *status;
    base::start_phase("claim");
    remove_leftovers(start);
    take_over_old_settings(start);
    ToolkitArguments toolkit(argv[0]);
    const std::unique_ptr<QApplication> app = open_display(toolkit, start);
    base::start_phase("toolkit");
    return run(start);
}
