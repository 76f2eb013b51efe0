/*
 * Writes diagnostic lines to standard output. The string_view form writes the bytes, then a
 * newline, then flushes; the QString form encodes to UTF-8 and goes through it; say adds the
 * program's prefix. shown_plain copies outside text one UTF-16 unit at a time, escaping control
 * and direction marks, and surrogates pass through unchanged.
 */
#include "base/diagnostics.h"

#include <cstdio>
#include <system_error>

namespace zelkora::base {

void print_line(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void print_line(const QString& line) {
    const QByteArray bytes = line.toUtf8();
    print_line(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void say(const QString& what) { print_line(QStringLiteral("Zelkora: ") + what); }

// The standard library's words are strerror's, without the compilers that
// warn about strerror itself.
QString system_reason(int error_number) {
    return QString::fromLocal8Bit(std::generic_category().message(error_number));
}

QString shown_plain(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // C0 controls, DEL and C1 controls become \x plus two hex digits, so ESC (0x1b) is shown
        // as \x1b.
        const bool control = u < 0x20 || (u >= 0x7f && u <= 0x9f);
        const bool direction = (u >= 0x200e && u <= 0x200f) || (u >= 0x202a && u <= 0x202e) ||
                               (u >= 0x2066 && u <= 0x2069) || u == 0x061c || u == 0x2028 || u == 0x2029;
        if (control)
            shown += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        else if (direction)
            shown += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

}  // namespace zelkora::base
