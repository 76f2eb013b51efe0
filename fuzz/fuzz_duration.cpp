// The duration text reader and normaliser, fed any text. A normalised text
// normalises to itself; normalising keeps what a readable text reads as; a
// duration written (either style) and read back is the same number of seconds.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "schedule/time_text.h"

using namespace zelkora::schedule;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto read = parse_duration(text);
    try {
        const std::string normal = ensure_duration_format(text);
        FUZZ_CHECK(ensure_duration_format(normal) == normal, "a normalised duration normalises to itself");
        if (read) FUZZ_CHECK(parse_duration(normal) == read, "normalising keeps the seconds");
    } catch (const ScheduleError&) {
        FUZZ_CHECK(!read, "a readable duration normalises");
    }

    if (size >= sizeof(std::int64_t)) {
        std::int64_t seconds = 0;
        std::memcpy(&seconds, data, sizeof seconds);
        for (const auto style : {DurationStyle::Padded, DurationStyle::Unpadded}) {
            const std::string written = format_duration(seconds, style);
            FUZZ_CHECK(parse_duration(written) == seconds, "a written duration reads back as the same seconds");
            FUZZ_CHECK(ensure_duration_format(written) == written, "a written duration is normalised");
        }
    }
    return 0;
}
