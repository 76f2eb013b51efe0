/*
 * Checks the command-line reader and the text forms of commands. read_command_line turns the words
 * after the program name into an Invocation, which holds an Action, an optional Command and a
 * one-line error. read_duration turns duration text into whole seconds or a problem. command_text
 * and command_from_text convert commands to and from lines, as do request_line_text,
 * read_request_line and command_from_request for the lines exchanged between copies of the
 * program. Each test walks a table of cases, and the round-trip tests check that what one function
 * writes the other reads back unchanged.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace zelkora::cli {
namespace {

using Args = std::vector<std::string>;

// One case: the words after the program name and what reading them must give; command stays empty
// when no words or only the toolkit's own options are given.
struct RunCase {
    Args args;
    Action action;
    std::optional<Command> command;
};

TEST(CommandLine, ReadsEachCommandAndPassesOverTheToolkitsOptions) {
    // Toolkit options and their values pass through unread. In the last Run case "-name" takes
    // "--pause" as its value, so only the start is read: "10:00" is minutes and seconds, 10*60 =
    // 600.
    const RunCase cases[] = {
        {{}, Action::Run, std::nullopt},
        {{"-platform", "offscreen"}, Action::Run, std::nullopt},
        {{"--platform=xcb", "-reverse", "-style", "fusion", "-stylesheet=a.qss"}, Action::Run, std::nullopt},
        {{"--pause"}, Action::Run, Command{CommandKind::Pause}},
        {{"--reset"}, Action::Run, Command{CommandKind::Reset}},
        {{"--stopwatch"}, Action::Run, Command{CommandKind::Stopwatch}},
        {{"--show"}, Action::Run, Command{CommandKind::Show}},
        {{"--quit"}, Action::Run, Command{CommandKind::Quit}},
        {{"--start", "25m"}, Action::Run, Command{CommandKind::Start, 1500}},
        {{"--start=1h30m"}, Action::Run, Command{CommandKind::Start, 5400}},
        {{"-platform", "xcb", "--start", "10:00", "-name", "--pause"},
         Action::Run,
         Command{CommandKind::Start, 600}},
        {{"--help"}, Action::Help, std::nullopt},
        {{"--version"}, Action::Version, std::nullopt},
    };
    for (const RunCase& c : cases) {
        const Invocation read = read_command_line(c.args);
        // Each failure message names the arguments that caused it.
        const std::string shown = ::testing::PrintToString(c.args);
        EXPECT_EQ(read.action, c.action) << shown << ": " << read.error;
        EXPECT_EQ(read.command, c.command) << shown;
        // A good read leaves the error empty, Help and Version included.
        EXPECT_EQ(read.error, "") << shown;
    }
}

TEST(CommandLine, AProblemIsOneLineNamingIt) {
    // The cases fix the order of checks: an unknown option is reported even after --help; --help
    // and --version count as commands, so pairing either with another command is a conflict; a
    // --start followed by an option does not take that option as its duration.
    const std::pair<Args, std::string> cases[] = {
        {{"--bogus"}, "zelkora: unknown option \"--bogus\" (see zelkora --help)"},
        {{"-p"}, "zelkora: unknown option \"-p\" (see zelkora --help)"},
        {{"--pause", "now"}, "zelkora: unexpected argument \"now\" (see zelkora --help)"},
        {{"-"}, "zelkora: unexpected argument \"-\" (see zelkora --help)"},
        {{"--pause=yes"}, "zelkora: --pause takes no value"},
        {{"--pause", "--reset"}, "zelkora: --pause and --reset are two commands: give one at a time"},
        {{"--show", "--show"}, "zelkora: --show and --show are two commands: give one at a time"},
        {{"--start"}, "zelkora: --start needs a duration (for example 90, 90s, 25m, 1h30m, 1:30:00, 10:00)"},
        {{"--start", "--pause"},
         "zelkora: --start needs a duration (for example 90, 90s, 25m, 1h30m, 1:30:00, 10:00)"},
        {{"--start", "soon"},
         "zelkora: --start: cannot read the duration \"soon\" (for example 90, 90s, 25m, 1h30m, 1:30:00, "
         "10:00)"},
        {{"--start="},
         "zelkora: --start: cannot read the duration \"\" (for example 90, 90s, 25m, 1h30m, 1:30:00, 10:00)"},
        {{"--start", "0"}, "zelkora: --start: the duration \"0\" is no time at all"},
        {{"--start", "100h"}, "zelkora: --start: the duration \"100h\" is longer than 99:59:59"},
        {{"--help", "--bogus"}, "zelkora: unknown option \"--bogus\" (see zelkora --help)"},
        {{"--pause", "--help"}, "zelkora: --pause and --help are two commands: give one at a time"},
        {{"--help", "--start", "5m"}, "zelkora: --help and --start are two commands: give one at a time"},
        {{"--version", "--help"}, "zelkora: --version and --help are two commands: give one at a time"},
    };
    for (const auto& [args, line] : cases) {
        const Invocation read = read_command_line(args);
        EXPECT_EQ(read.action, Action::Error) << ::testing::PrintToString(args);
        EXPECT_EQ(read.error, line);
        // However it fails, the error stays a single line.
        EXPECT_EQ(read.error.find('\n'), std::string::npos);
        // On error no command comes back, even when one was read before the problem.
        EXPECT_FALSE(read.command.has_value());
    }
}

TEST(Duration, ReadsEveryFormInSeconds) {
    // Worked forms: "1h30m" = 3600 + 1800 = 5400; one colon is minutes:seconds and two are
    // hours:minutes:seconds, so "1:2:3" = 3600 + 120 + 3 = 3723; the leading field may pass its
    // usual range, so "5999:59" = 5999*60 + 59 = 359999 = kLongestStart. Case and surrounding
    // spaces do not matter.
    const std::pair<const char*, std::int64_t> cases[] = {
        {"90", 90},
        {"90s", 90},
        {"25m", 1500},
        {"1h30m", 5400},
        {"1h", 3600},
        {"2m30s", 150},
        {"1h5s", 3605},
        {"1H30M", 5400},
        {" 25m ", 1500},
        {"007", 7},
        {"90m", 5400},
        {"1:30:00", 5400},
        {"10:00", 600},
        {"0:05", 5},
        {"1:2:3", 3723},
        {"99:59:59", kLongestStart},
        {"359999", kLongestStart},
        {"5999:59", kLongestStart},
    };
    for (const auto& [text, seconds] : cases) {
        const DurationRead read = read_duration(text);
        // On a wrong result the problem text is shown as well.
        EXPECT_EQ(read.seconds, seconds) << text << ": " << read.problem;
    }
}

TEST(Duration, RefusesWhatItCannotReadAndNeverOverflows) {
    // Refused: units out of order or repeated, a bare number after a unit, signs, fractions,
    // unknown units, empty or extra clock fields, a later clock field above 59, zero in any form,
    // one second past kLongestStart in each form, and numbers too large for 64 bits, which must be
    // refused and not wrap.
    const char* cases[] = {
        "",
        "  ",
        "abc",
        "1h30",
        "30m1h",
        "1m1m",
        "1.5h",
        "-5",
        "+5",
        "1:60",
        "1:5:5:5",
        ":30",
        "10:",
        "1::0",
        "1:123",
        "1:-1",
        "h",
        "m5",
        "1d",
        "0",
        "0s",
        "0:00",
        "0h0m",
        "100:00:00",
        "360000",
        "6000:00",
        "99999999999999999999999999999",
        "9223372036854775807s",
        "9223372036854775807h9223372036854775807m",
        "18446744073709551616:00",
    };
    for (const char* text : cases) {
        const DurationRead read = read_duration(text);
        // value_or(-1) shows what a wrongly accepted text was read as.
        EXPECT_FALSE(read.seconds.has_value()) << text << " read as " << read.seconds.value_or(-1);
        EXPECT_NE(read.problem, "") << text;
    }
}

TEST(CommandText, EveryCommandReadsBackFromItsLine) {
    const Command commands[] = {
        {CommandKind::Pause},     {CommandKind::Reset},
        {CommandKind::Start, 90}, {CommandKind::Start, kLongestStart},
        {CommandKind::Stopwatch}, {CommandKind::Show},
        {CommandKind::Quit},
    };
    // Each command, the longest start included, survives being written and read back.
    for (const Command& command : commands) EXPECT_EQ(command_from_text(command_text(command)), command);
    // The written form is the name, a space, then the seconds as a plain integer.
    EXPECT_EQ(command_text({CommandKind::Start, 90}), "start 90");
    // The line reader is stricter than read_duration: only whole seconds in digits are taken, with
    // no trailing space, zero, sign or value above kLongestStart.
    for (const char* line :
         {"", "pause ", "start", "start 0", "start 25m", "start -1", "start 360000", "hello"})
        EXPECT_FALSE(command_from_text(line).has_value()) << line;
}

// Both ends of the channel read their lines with it: the running copy its
// requests, the asking copy the reply.
TEST(RequestLine, AWordThenAnArgumentWithoutTheSpaceAround) {
    // Spaces, tabs and line endings around the line are dropped; the first run of spaces parts the
    // word from its argument, and the argument keeps any inner spaces and quotes.
    const struct {
        const char* line;
        RequestLine read;
    } cases[] = {
        {"raise\n", {"raise", ""}},
        {"start 90\r\n", {"start", "90"}},
        {" \tstart   90 \n", {"start", "90"}},
        {"error cannot read \"start 9x\"\n", {"error", "cannot read \"start 9x\""}},
        {"start\t90", {"start\t90", ""}},  // one word: only a space parts them
        {"\n", {"", ""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_request_line(c.line), c.read) << c.line;
        // The round trip is checked only for lines that have a word.
        if (c.read.word.empty()) continue;
        EXPECT_EQ(read_request_line(request_line_text(c.read)), c.read) << c.line;
    }
}

TEST(RequestLine, ACommandIsItsWordWithTheArgumentItTakes) {
    // command_from_request takes the word only with exactly the argument its command needs: none
    // for pause, whole seconds for start. "raise" is a request word with no Command.
    const struct {
        RequestLine request;
        std::optional<Command> command;
    } cases[] = {
        {{"pause", ""}, Command{CommandKind::Pause}},
        {{"start", "90"}, Command{CommandKind::Start, 90}},
        {{"pause", "now"}, std::nullopt},
        {{"start", ""}, std::nullopt},
        {{"start", "25m"}, std::nullopt},  // whole seconds only
        {{"raise", ""}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(command_from_request(c.request), c.command) << request_line_text(c.request);
        // The reverse direction is checked only where a command exists.
        if (c.command) {
            EXPECT_EQ(command_request(*c.command), c.request);
        }
    }
}

TEST(CommandText, EachCommandHasANameOfItsOwnAtTheFrontOfItsText) {
    // The set keeps distinct names; equal sizes below mean no two kinds share a name.
    std::set<std::string_view> names;
    for (const CommandKind kind : kCommandKinds) {
        const std::string_view name = command_name(kind);
        EXPECT_FALSE(name.empty());
        // Every kind is given 90 seconds; kinds that take no argument must still begin their text
        // with the name.
        EXPECT_EQ(command_text({kind, 90}).substr(0, name.size()), name);
        names.insert(name);
    }
    EXPECT_EQ(names.size(), kCommandKinds.size());
}

TEST(CommandLine, UsageNamesEveryOption) {
    // Each option must appear in the usage text, --start with its placeholder.
    const std::string usage = usage_text();
    for (const char* option :
         {"--pause", "--reset", "--start DURATION", "--stopwatch", "--show", "--quit", "--help", "--version"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace zelkora::cli
