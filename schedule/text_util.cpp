/*
 * Byte-level helpers for UTF-8 text: splitting at a separator, trimming Unicode blanks at both
 * ends, and checking well-formedness. split and strip_unicode return views into their input, so
 * the input must outlive the results. blank_at recognises each blank by its UTF-8 byte pattern,
 * and blank_before reuses it by trying, from the end, the one-, two- and three-byte lengths that a
 * blank can have.
 */
#include "schedule/text_util.h"

#include <cstdint>

namespace zelkora::schedule::detail {

// Empty pieces are kept: "a::b" at ':' gives "a", "", "b", a trailing separator adds a final empty
// piece, and "" gives one empty piece.
std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> pieces;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(sep, from);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(from));
            return pieces;
        }
        pieces.push_back(text.substr(from, at - from));
        from = at + 1;
    }
}

namespace {

bool is_ascii_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Length of the Unicode blank that begins at `pos`, 0 when there is none.
std::size_t blank_at(std::string_view s, std::size_t pos) {
    // Bytes are read as unsigned so the comparisons with 0xC2 and the like hold where char is
    // signed.
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[pos + i]); };
    const std::size_t left = s.size() - pos;
    // pos must be below s.size(). Besides the ASCII blanks, the bytes 0x1C to 0x1F also count as
    // one-byte blanks.
    if (is_ascii_blank(s[pos]) || s[pos] == '\x1c' || s[pos] == '\x1d' || s[pos] == '\x1e' ||
        s[pos] == '\x1f')
        return 1;
    if (left >= 2 && b(0) == 0xC2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;  // NEL, NBSP
    if (left >= 3 && b(0) == 0xE1 && b(1) == 0x9A && b(2) == 0x80) return 3;    // U+1680
    if (left >= 3 && b(0) == 0xE2 && b(1) == 0x80 &&
        ((b(2) >= 0x80 && b(2) <= 0x8A) || b(2) == 0xA8 || b(2) == 0xA9 || b(2) == 0xAF))
        return 3;  // U+2000-200A, U+2028, U+2029, U+202F
    if (left >= 3 && b(0) == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) return 3;  // U+205F
    if (left >= 3 && b(0) == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;  // U+3000
    return 0;
}

// Length of the Unicode blank that ends just before `end`, 0 when none.
std::size_t blank_before(std::string_view s, std::size_t end) {
    // A length counts only when the blank starting there ends exactly at end: for "x" followed by
    // C2 A0, the lone A0 gives 0 and C2 A0 gives 2.
    for (std::size_t len = 1; len <= 3 && len <= end; ++len) {
        if (blank_at(s, end - len) == len) return len;
    }
    return 0;
}

}  // namespace

std::string_view strip_unicode(std::string_view text) {
    std::size_t n;
    while (!text.empty() && (n = blank_at(text, 0)) > 0) text.remove_prefix(n);
    while (!text.empty() && (n = blank_before(text, text.size())) > 0) text.remove_suffix(n);
    return text;
}

bool is_valid_utf8(std::string_view text, std::size_t* bad_offset) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        std::uint32_t cp;
        // C0, C1, F5 to FF and stray continuation bytes fail as lead bytes, which already rules
        // out two-byte overlong forms.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            if (bad_offset) *bad_offset = i;
            return false;
        }
        // A sequence cut short by the end of the text is reported at its lead byte.
        if (i + len > n) {
            if (bad_offset) *bad_offset = i;
            return false;
        }
        for (std::size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) {
                if (bad_offset) *bad_offset = i;
                return false;
            }
            // Six payload bits per continuation byte: E2 82 AC builds 0x2, then 0x82, then 0x20AC.
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            if (bad_offset) *bad_offset = i;
            return false;
        }
        i += len;
    }
    return true;
}

}  // namespace zelkora::schedule::detail
