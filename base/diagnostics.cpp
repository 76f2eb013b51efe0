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

}  // namespace zelkora::base
