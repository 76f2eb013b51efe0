#pragma once

// Diagnostics: single lines on standard output, for whoever started the
// program; never shown in a window.

#include <QString>

#include <string_view>

namespace zelkora::base {

// One line, out at once: a box that waits for an answer, or the end of the
// process, may come next. The bytes of a std::string_view go out as they are.
void print_line(std::string_view line);
void print_line(const QString& line);

// A line of the program's own about its folder, files, keys and start:
// "Zelkora: <what>".
void say(const QString& what);

// The system's reason for a failed call's error number ("No space left on
// device"), without a line break.
QString system_reason(int error_number);

// Text that came from outside (another process, a file), fit to be printed on
// a terminal: control characters, and the marks that turn the direction of
// what follows, shown as escapes (\x1b, \u202e), so that nothing in it acts on
// the terminal or hides what stands around it.
QString shown_plain(const QString& text);

}  // namespace zelkora::base
