#pragma once

// Small text helpers shared by the schedule sources (not part of the API).

#include <string>
#include <string_view>
#include <vector>

namespace zelkora::schedule::detail {

// Splits at every `sep`; always at least one piece.
std::vector<std::string_view> split(std::string_view text, char sep);

// Removes Unicode white space around UTF-8 text (ASCII blanks, NBSP, the
// ideographic space and the other Zs/line separators), as a spreadsheet user
// would expect a cell to be trimmed.
std::string_view strip_unicode(std::string_view text);

// Checks UTF-8 well-formedness; on failure `bad_offset` gets the first bad byte.
bool is_valid_utf8(std::string_view text, std::size_t* bad_offset = nullptr);

}  // namespace zelkora::schedule::detail
