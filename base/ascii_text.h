#pragma once

// ASCII text helpers for the readers of files and command lines: they look
// at bytes, never at the locale.

#include <string_view>

namespace zelkora::base {

// Every ASCII white-space character: what a hand-edited file may hold
// around a value.
inline constexpr std::string_view kAsciiSpace = " \t\n\r\f\v";
// What a user types between words on one line.
inline constexpr std::string_view kBlanks = " \t";

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// `s` without the characters of `blanks` at either end.
constexpr std::string_view trimmed(std::string_view s, std::string_view blanks = kAsciiSpace) {
    while (!s.empty() && blanks.find(s.front()) != std::string_view::npos) s.remove_prefix(1);
    while (!s.empty() && blanks.find(s.back()) != std::string_view::npos) s.remove_suffix(1);
    return s;
}

}  // namespace zelkora::base
