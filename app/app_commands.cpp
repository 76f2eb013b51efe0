// Commands that come from outside the window: the command line and the
// global hotkeys.

#include <QKeySequence>

#include <algorithm>

#include "app/transparent_timer_app.h"
#include "base/diagnostics.h"
#include "desktop/single_instance.h"

namespace zelkora {

// Each command runs the same member that the window's key and menu entry for it call, so a command
// arriving from outside behaves like one given in the window.
void TransparentTimerApp::carry_out(const cli::Command& command) {
    switch (command.kind) {
        case cli::CommandKind::Pause:
            toggle_pause();
            break;
        case cli::CommandKind::Reset:
            reset_timer();
            break;
        case cli::CommandKind::Start:
            // Only Start reads the seconds. The hotkeys build commands with 0 seconds, but they
            // never bind Start.
            quick_timer(command.seconds);
            break;
        case cli::CommandKind::Stopwatch:
            counting_down_timer();
            break;
        case cli::CommandKind::Show:
            show_window();
            break;
        case cli::CommandKind::Quit:
            on_close();
            break;
    }
}

// Registers one handler for the raise request, plus one handler per kind in cli::kCommandKinds,
// each keyed by that command's name as text.
void TransparentTimerApp::take_requests(desktop::InstanceServer& server) {
    using desktop::InstanceReply;
    server.handle(QString::fromLatin1(desktop::kRaiseRequest), [this](const QString& argument) {
        // A raise request that carries any argument is refused, and the window is not touched.
        if (!argument.isEmpty()) return InstanceReply::failed(QStringLiteral("raise takes no argument"));
        bring_to_front();
        return InstanceReply::done();
    });
    for (const cli::CommandKind kind : cli::kCommandKinds) {
        const std::string_view name = cli::command_name(kind);
        const QString word = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        // The handler rebuilds a request line from the command name and the argument and parses
        // it. A line that cannot be read is answered with a failure that quotes the rebuilt text.
        server.handle(word, [this, name](const QString& argument) {
            const cli::RequestLine request{std::string(name), argument.toStdString()};
            const auto command = cli::command_from_request(request);
            if (!command)
                return InstanceReply::failed(
                    QStringLiteral("cannot read \"%1\"").arg(QString::fromStdString(cli::request_line_text(request))));
            InstanceReply reply = InstanceReply::done();
            // The one who asked hears back before the program ends.
            if (command->kind == cli::CommandKind::Quit)
                reply.after_sent = [this, quit = *command] { carry_out(quit); };
            else
                carry_out(*command);
            return reply;
        });
    }
}

namespace {
// A single combination of a key and modifiers, nothing else.
std::optional<QKeyCombination> one_combination(const QString& text) {
    // Text such as "Ctrl+Alt+P" gives one combination. Text holding two combinations, or none,
    // makes count() differ from 1, so it is refused.
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    if (sequence.count() != 1) return std::nullopt;
    const QKeyCombination key = sequence[0];
    // A modifier alone, or a name that is no key, is no combination.
    const int code = key.key();
    // A code of 0 or Key_unknown means a name that is no key; the modifier codes cover text such
    // as "Ctrl" alone.
    const int not_keys[] = {0, Qt::Key_unknown, Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta};
    if (std::find(std::begin(not_keys), std::end(not_keys), code) != std::end(not_keys)) return std::nullopt;
    return key;
}
}  // namespace

void TransparentTimerApp::register_hotkeys() {
    // Releasing first means a call that returns early leaves no hotkeys held, and a new call never
    // keeps stale keys.
    global_hotkeys.reset();  // gives back the keys held so far
    if (!settings.hotkeys || !deps_.make_hotkeys) return;
    const config::Hotkeys& keys = *settings.hotkeys;
    const struct {
        const char* name;
        const std::optional<std::string>& text;
        cli::CommandKind command;
    } wanted[] = {
        {"pause", keys.pause, cli::CommandKind::Pause},
        {"reset", keys.reset, cli::CommandKind::Reset},
        {"show", keys.show, cli::CommandKind::Show},
    };
    // An empty text is no hotkey.
    if (std::none_of(std::begin(wanted), std::end(wanted),
                     [](const auto& w) { return w.text && !w.text->empty(); }))
        return;
    QString error;
    // The hotkey backend is made only when some key text is non-empty. If it cannot be made, the
    // reason is reported and nothing is bound.
    global_hotkeys = deps_.make_hotkeys(&error);
    if (!global_hotkeys) {
        base::say(QStringLiteral("no global hotkeys: %1").arg(error));
        return;
    }
    // Holds only the keys bound in this pass. When two commands name the same key, the first one
    // keeps it and the later one is reported and skipped.
    std::vector<QKeyCombination> taken;
    for (const auto& w : wanted) {
        if (!w.text || w.text->empty()) continue;
        const QString text = QString::fromStdString(*w.text);
        const QString name = QStringLiteral("hotkey %1 \"%2\"").arg(QLatin1String(w.name), text);
        const auto key = one_combination(text);
        if (!key) {
            base::say(QStringLiteral("%1: not a key with modifiers, such as \"Ctrl+Alt+P\"").arg(name));
            continue;
        }
        if (std::find(taken.begin(), taken.end(), *key) != taken.end()) {
            base::say(QStringLiteral("%1: given to another command already").arg(name));
            continue;
        }
        const cli::CommandKind command = w.command;
        // If a key cannot be added, the error is reported and the key is not recorded as taken, so
        // a later command may still try it.
        if (!global_hotkeys->add(
                *key,
                [this, command] {
                    carry_out(cli::Command{command, 0});
                },
                &error)) {
            base::say(QStringLiteral("%1: %2").arg(name, error));
            continue;
        }
        taken.push_back(*key);
    }
}

}  // namespace zelkora
