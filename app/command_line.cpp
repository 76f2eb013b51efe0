/*
 * Turns the program's arguments into an Invocation, and turns commands into one-line requests for
 * a copy that is already running, and back. read_command_line walks the arguments, skips the
 * toolkit's own options and allows one command, counting --help and --version as commands. It
 * passes the value of --start to read_duration, which uses the colon form when the text holds a
 * ':' and the unit form otherwise, then refuses zero and anything above kLongestStart.
 * command_request and command_from_request map a Command to a word and argument and back, with
 * start carrying whole seconds. kCommands is the one name table that both kind_of and command_name
 * search.
 */
#include "app/command_line.h"

#include <algorithm>
#include <array>

#include "base/ascii_text.h"
#include "timer/time_format.h"

#ifndef ZELKORA_VERSION
#error "ZELKORA_VERSION is set by the build (the project's version)"
#endif

namespace zelkora::cli {

namespace {

// Quoted in both messages that ask for a duration; read_duration accepts every example listed
// here.
constexpr const char* kExamples = "90, 90s, 25m, 1h30m, 1:30:00, 10:00";

// The toolkit's own options: they take effect on nothing (the toolkit is
// given the program's name only), and they are passed over as they always
// were. Those that take a value take the next argument unless written NAME=VALUE.
constexpr std::array<std::string_view, 21> kToolkitWithValue{"platform",
                                                             "platformpluginpath",
                                                             "platformtheme",
                                                             "plugin",
                                                             "qwindowgeometry",
                                                             "geometry",
                                                             "qwindowicon",
                                                             "icon",
                                                             "qwindowtitle",
                                                             "title",
                                                             "session",
                                                             "display",
                                                             "name",
                                                             "style",
                                                             "stylesheet",
                                                             "visual",
                                                             "ncols",
                                                             "cmap",
                                                             "im",
                                                             "inputstyle",
                                                             "qdevicepixelratio"};
// Toolkit options that take no value: only the option itself is skipped. Written NAME=VALUE they
// are still skipped whole, since only the part before '=' is compared.
constexpr std::array<std::string_view, 10> kToolkitFlags{
    "reverse",     "widgetcount",   "nograb",  "dograb",     "sync",
    "testability", "qmljsdebugger", "dialogs", "fontengine", "nocrashhandler"};

// A linear search that serves both name tables, since each is an array of string_view.
bool contains(const auto& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Pairs the word used in "--NAME" options and in request lines with the kind it stands for.
struct CommandName {
    std::string_view name;
    CommandKind kind;
};
// A name added here serves both the --NAME option and the request word. Each kind appears once, so
// the first match in command_name is the only one.
constexpr std::array<CommandName, 6> kCommands{{
    {"pause", CommandKind::Pause},
    {"reset", CommandKind::Reset},
    {"start", CommandKind::Start},
    {"stopwatch", CommandKind::Stopwatch},
    {"show", CommandKind::Show},
    {"quit", CommandKind::Quit},
}};

// The match is exact and case-sensitive, so "Pause" finds nothing.
std::optional<CommandKind> kind_of(std::string_view name) {
    for (const CommandName& c : kCommands)
        if (c.name == name) return c.kind;
    return std::nullopt;
}

// Digits are summed up to this bound and no further: far above any length
// that is accepted, and far below what could overflow once multiplied by 3600.
constexpr std::int64_t kDigitCap = 1'000'000'000'000;

// Reads the digits at the front of `s` (and removes them). Nothing when
// there is none.
std::optional<std::int64_t> take_number(std::string_view& s) {
    std::size_t n = 0;
    std::int64_t value = 0;
    while (n < s.size() && base::is_digit(s[n])) {
        // Clamping at every step keeps value * 10 far from int64 overflow. "0090" gives 90, while
        // a run of thirty digits stops at kDigitCap, which read_duration then refuses as too long.
        value = std::min(value * 10 + (s[n] - '0'), kDigitCap);
        ++n;
    }
    // With no digit at the front, s is left untouched, so callers can tell a missing number apart
    // from a zero.
    if (n == 0) return std::nullopt;
    s.remove_prefix(n);
    return value;
}

// "1:30:00" or "10:00": the fields after the first are below 60, of one or two digits.
std::optional<std::int64_t> colon_form(std::string_view s) {
    std::array<std::int64_t, 3> fields{};
    std::size_t count = 0;
    while (true) {
        // Allows at most three fields: "1:2:3:4" ends here on its fourth pass.
        if (count == fields.size()) return std::nullopt;
        const std::size_t before = s.size();
        const auto value = take_number(s);
        if (!value) return std::nullopt;
        // The test counts the digits consumed, not the value, so "1:005" is refused for its length
        // and "1:60" for its range. The first field may be any size: "90:00" is 5400 seconds.
        if (count > 0 && (before - s.size() > 2 || *value >= 60)) return std::nullopt;
        fields[count++] = *value;
        // Text ending after a colon, such as "10:", reaches take_number with nothing left and
        // fails.
        if (s.empty()) break;
        if (s.front() != ':') return std::nullopt;
        s.remove_prefix(1);
    }
    // Two fields are minutes and seconds: "10:00" gives 600.
    if (count == 2) return fields[0] * 60 + fields[1];
    // Three fields are hours, minutes and seconds: "1:30:00" gives 3600 + 1800 + 0 = 5400.
    if (count == 3) return fields[0] * 3600 + fields[1] * 60 + fields[2];
    return std::nullopt;
}

// "90", "90s", "25m", "1h30m", "1h5s": units h, m, s, each once, in that order.
std::optional<std::int64_t> unit_form(std::string_view s) {
    // Text made only of digits is plain seconds. Empty text skips this test and falls through the
    // loop to the last_unit check, where it is refused.
    if (!s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos)
        return take_number(s);  // a bare number is seconds
    std::int64_t total = 0;
    // Units count down from h to s. Starting at 4 lets any first unit pass, and a value still at 4
    // after the loop means no unit was read.
    int last_unit = 4;  // h = 3, m = 2, s = 1
    while (!s.empty()) {
        const auto value = take_number(s);
        if (!value || s.empty()) return std::nullopt;  // "1h30" is no length
        int unit = 0;
        std::int64_t scale = 0;
        switch (s.front()) {
            case 'h':
            case 'H':
                unit = 3, scale = 3600;
                break;
            case 'm':
            case 'M':
                unit = 2, scale = 60;
                break;
            case 's':
            case 'S':
                unit = 1, scale = 1;
                break;
            default:
                return std::nullopt;
        }
        // Units must strictly fall, so "30m1h" and "5m5m" are refused. For "1h5s", h sets 3, then
        // s passes because 1 < 3, and the total is 3600 + 5 = 3605.
        if (unit >= last_unit) return std::nullopt;
        last_unit = unit;
        total += *value * scale;
        s.remove_prefix(1);
    }
    // Reached only by empty text, since non-empty text either returns earlier or reads at least
    // one unit.
    if (last_unit == 4) return std::nullopt;  // empty
    return total;
}

// Every message begins with the program's name; command stays empty and no other field is set.
Invocation error(std::string line) {
    Invocation result;
    result.action = Action::Error;
    result.error = "zelkora: " + std::move(line);
    return result;
}

}  // namespace

DurationRead read_duration(std::string_view text) {
    // Messages quote the text as it was given, blanks included, not the trimmed form.
    const std::string shown(text);
    const std::string_view s = base::trimmed(text, base::kBlanks);
    // Any ':' chooses the colon form, so mixed text such as "1h:30" fails there rather than in
    // unit_form.
    const auto seconds = s.find(':') != std::string_view::npos ? colon_form(s) : unit_form(s);
    if (!seconds)
        return {std::nullopt, "cannot read the duration \"" + shown + "\" (for example " + kExamples + ")"};
    // Both readers accept zero ("0", "0:00", "0h"), so it is refused here.
    if (*seconds == 0) return {std::nullopt, "the duration \"" + shown + "\" is no time at all"};
    // "99:59:59" and "5999:59" (359999 seconds) are the largest accepted; "100:00:00" reads but is
    // refused here.
    if (*seconds > kLongestStart)
        return {std::nullopt, "the duration \"" + shown + "\" is longer than " + format_time(kLongestStart)};
    return {seconds, {}};
}

Invocation read_command_line(const std::vector<std::string>& args) {
    Invocation result;
    bool help = false;
    bool version = false;
    std::string command_option;  // the first command as written, for naming it next to a second one
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // rfind at position 0 tests only whether the argument starts with "--".
        const bool two_dashes = arg.rfind("--", 0) == 0;
        // Bare words, a lone "-" and the "--" separator are all refused. Only the argument taken
        // by --start or skipped after a toolkit option escapes this test.
        if (arg.size() < 2 || arg.front() != '-' || arg == "--")
            return error("unexpected argument \"" + arg + "\" (see zelkora --help)");
        // One or two dashes lead to the same name, so the toolkit lists catch both -style and
        // --style.
        const std::string_view body = std::string_view(arg).substr(two_dashes ? 2 : 1);
        const std::size_t equals = body.find('=');
        const std::string_view name = body.substr(0, equals);
        const bool has_value = equals != std::string_view::npos;
        const std::string_view inline_value = has_value ? body.substr(equals + 1) : std::string_view{};

        if (contains(kToolkitWithValue, name)) {
            // Skips the next argument without looking at it. At the end of the list, i moves past
            // args.size() and the loop ends.
            if (!has_value) ++i;  // its value, when there is one
            continue;
        }
        if (contains(kToolkitFlags, name)) continue;
        // Single-dash spellings of the program's options are refused: "-help" is unknown, "--help"
        // is accepted.
        if (!two_dashes) return error("unknown option \"" + arg + "\" (see zelkora --help)");

        // Rebuilt from the name so that messages never repeat an inline value.
        const std::string option = "--" + std::string(name);
        const auto kind = kind_of(name);
        if (name != "help" && name != "version" && !kind)
            return error("unknown option \"" + option + "\" (see zelkora --help)");
        // Only --start takes "=VALUE"; "--help=x" is refused here, because help has no kind.
        if (has_value && kind != CommandKind::Start) return error(option + " takes no value");
        // --help and --version count as commands too: one at a time.
        if (!command_option.empty())
            return error(command_option + " and " + option + " are two commands: give one at a time");
        command_option = option;
        if (name == "help") {
            help = true;
            continue;
        }
        if (name == "version") {
            version = true;
            continue;
        }
        // seconds stays 0 for every command except Start.
        Command command{*kind, 0};
        if (*kind == CommandKind::Start) {
            std::string_view value = inline_value;
            if (!has_value) {
                // A following argument that starts with "--" is not taken as the duration, so
                // "--start --pause" asks for one. "--start -5" hands "-5" to read_duration, which
                // cannot read it.
                if (i + 1 == args.size() || args[i + 1].rfind("--", 0) == 0)
                    return error("--start needs a duration (for example " + std::string(kExamples) + ")");
                // Consumes the value so that the loop does not read it as an option.
                value = args[++i];
            }
            const DurationRead duration = read_duration(value);
            if (!duration.seconds) return error("--start: " + duration.problem);
            command.seconds = *duration.seconds;
        }
        result.command = command;
    }
    // Help and version apply only once the whole line has been checked, so an unknown option
    // anywhere still gives Error.
    if (help) return Invocation{Action::Help, std::nullopt, {}};
    if (version) return Invocation{Action::Version, std::nullopt, {}};
    return result;
}

// Pause, Reset, Start and Stopwatch fall to the default: a fresh copy starts and then carries them
// out.
WhenAlone when_alone(CommandKind kind) {
    switch (kind) {
        case CommandKind::Show:
            return WhenAlone::StartOnly;
        case CommandKind::Quit:
            return WhenAlone::Nothing;
        default:
            return WhenAlone::StartAndCarryOut;
    }
}

std::string_view command_name(CommandKind kind) {
    for (const CommandName& c : kCommands)
        if (c.kind == kind) return c.name;
    // Reached only by a kind that is not in kCommands.
    return {};
}

RequestLine read_request_line(std::string_view line) {
    line = base::trimmed(line);
    // Splits at the first space only. The rest is trimmed again, so "start   90" gives the
    // argument "90".
    const std::size_t blank = line.find(' ');
    // Without a space, the whole trimmed line is the word and the argument is empty.
    if (blank == std::string_view::npos) return {std::string(line), {}};
    return {std::string(line.substr(0, blank)), std::string(base::trimmed(line.substr(blank + 1)))};
}

std::string request_line_text(const RequestLine& request) {
    // An empty argument drops the space, so the line reads back through read_request_line to the
    // same request.
    return request.argument.empty() ? request.word : request.word + ' ' + request.argument;
}

RequestLine command_request(const Command& command) {
    RequestLine request{std::string(command_name(command.kind)), {}};
    // Start always sends whole seconds and never a unit form, because command_from_request accepts
    // digits only.
    if (command.kind == CommandKind::Start) request.argument = std::to_string(command.seconds);
    return request;
}

std::optional<Command> command_from_request(const RequestLine& request) {
    const auto kind = kind_of(request.word);
    if (!kind) return std::nullopt;
    if (*kind != CommandKind::Start) {
        if (!request.argument.empty()) return std::nullopt;
        return Command{*kind, 0};
    }
    const std::string_view seconds = request.argument;
    // Only plain digits pass, although read_duration would also read "25m"; its zero and range
    // checks still apply.
    if (seconds.empty() || seconds.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const DurationRead duration = read_duration(seconds);
    if (!duration.seconds) return std::nullopt;
    return Command{*kind, *duration.seconds};
}

std::string command_text(const Command& command) { return request_line_text(command_request(command)); }

std::optional<Command> command_from_text(std::string_view text) {
    const RequestLine request = read_request_line(text);
    // Text that does not rebuild to itself is refused, so " pause", "pause " and "start  90" fail,
    // and only what command_text produces is read.
    if (request_line_text(request) != text) return std::nullopt;
    return command_from_request(request);
}

std::string usage_text() {
    // The forms and the 99:59:59 bound listed here match read_duration and kLongestStart; change
    // them together.
    return "Usage: zelkora [COMMAND]\n"
           "\n"
           "Starts Zelkora, the floating countdown timer. A command is carried out by the\n"
           "copy of Zelkora that is running already; with none running, Zelkora starts\n"
           "and then carries it out.\n"
           "\n"
           "Commands:\n"
           "  --pause             pause the count, or resume it (as the pause button)\n"
           "  --reset             back to the starting value of the countdown\n"
           "  --start DURATION    start a countdown of DURATION: 90 or 90s (seconds), 25m,\n"
           "                      1h30m, 1:30:00 (hours:minutes:seconds), 10:00\n"
           "                      (minutes:seconds); at most 99:59:59\n"
           "  --stopwatch         start the stopwatch\n"
           "  --show              bring the window back (as the tray menu's \xe6\x98\xbe\xe7\xa4\xba)\n"
           "  --quit              save the settings and the schedule and quit\n"
           "\n"
           "Options:\n"
           "  --help              print this help and exit\n"
           "  --version           print the version and exit\n"
           "\n"
           "Exit status: 0 when done, 1 when the running copy does not answer within\n"
           "2 seconds (or refuses the command) or there is no display to start on, 2\n"
           "when the command line cannot be read.\n";
}

// Concatenation needs ZELKORA_VERSION to be a string; the #error above stops the build when it is
// missing.
std::string version_text() { return std::string("zelkora ") + ZELKORA_VERSION; }

}  // namespace zelkora::cli
