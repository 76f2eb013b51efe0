#pragma once

// Standard output as a C++ stream, made on first use. Including <iostream>
// would build the eight standard streams and the C++ locale before main() in
// every run, for diagnostic lines that most runs never print.

#include <cstdio>
#include <ostream>
#include <streambuf>

namespace zelkora::schedule {

inline std::ostream& console_out() {
    // Writes through C stdio, so its lines keep their order with printf's.
    struct StdoutBuffer : std::streambuf {
        int_type overflow(int_type c) override {
            if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
            return std::fputc(traits_type::to_char_type(c), stdout);
        }
        std::streamsize xsputn(const char* s, std::streamsize n) override {
            return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<std::size_t>(n), stdout));
        }
        int sync() override { return std::fflush(stdout) == 0 ? 0 : -1; }
    };
    static StdoutBuffer buffer;
    static std::ostream out(&buffer);
    return out;
}

}  // namespace zelkora::schedule
