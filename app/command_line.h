#pragma once

// The program's command line, read without any GUI: what one start of
// `zelkora` is asked to do.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelkora::cli {

// A command for the running copy.
enum class CommandKind { Pause, Reset, Start, Stopwatch, Show, Quit };

struct Command {
    CommandKind kind = CommandKind::Show;
    std::int64_t seconds = 0;  // Start: the countdown's length
    bool operator==(const Command&) const = default;
};

enum class Action {
    Run,      // start the program (and carry out `command`, when there is one)
    Help,     // print usage_text(), exit 0
    Version,  // print version_text(), exit 0
    Error,    // print `error` on standard error, exit kExitUsage, start nothing
};

struct Invocation {
    Action action = Action::Run;
    std::optional<Command> command;
    std::string error;  // one line, without the line break
};

// What a command does when no copy of the program is running: it starts one
// that carries it out, except "show", which is that start itself, and "quit",
// which has nothing to end.
enum class WhenAlone { StartAndCarryOut, StartOnly, Nothing };
WhenAlone when_alone(CommandKind kind);

// Exit status of a command line that cannot be carried out.
inline constexpr int kExitUsage = 2;

// The longest countdown the command line starts: 99:59:59.
inline constexpr std::int64_t kLongestStart = 99 * 3600 + 59 * 60 + 59;

// Reads the arguments that follow the program's name. The toolkit's own
// options (-platform NAME, -style=NAME, ...) are passed over, as the program
// gives them no effect.
Invocation read_command_line(const std::vector<std::string>& args);

// A countdown's length: "90" and "90s" (seconds), "25m", "1h30m", "1:30:00"
// (hours:minutes:seconds), "10:00" (minutes:seconds). Nothing when the text
// cannot be read, is 0, or is longer than kLongestStart; `problem` then says
// which.
struct DurationRead {
    std::optional<std::int64_t> seconds;
    std::string problem;
};
DurationRead read_duration(std::string_view text);

// A line to the running copy, and its reply: a word, then an argument after
// a blank ("start 90", "raise", "ok", "error cannot read ..."). The line and
// the argument are read without the ASCII white space around them; the
// argument is empty when there is none.
struct RequestLine {
    std::string word;
    std::string argument;
    bool operator==(const RequestLine&) const = default;
};
RequestLine read_request_line(std::string_view line);
// "word", or "word argument": the line that read_request_line reads back.
std::string request_line_text(const RequestLine& request);

// The command as a request and back ("pause", "start 90", ...), for handing it
// to a copy that is already running. Nothing when the word names no command,
// or the argument is not the one its command takes (start: whole seconds).
RequestLine command_request(const Command& command);
std::optional<Command> command_from_request(const RequestLine& request);

// The same as one line of text: command_text's line and nothing else reads back.
std::string command_text(const Command& command);
std::optional<Command> command_from_text(std::string_view text);

// Every command, and the name that begins its text ("pause", "start", ...).
inline constexpr std::array<CommandKind, 6> kCommandKinds{CommandKind::Pause, CommandKind::Reset,
                                                          CommandKind::Start, CommandKind::Stopwatch,
                                                          CommandKind::Show,  CommandKind::Quit};
std::string_view command_name(CommandKind kind);

std::string usage_text();
std::string version_text();  // "zelkora 1.31"

}  // namespace zelkora::cli
