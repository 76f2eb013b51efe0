// The time-of-day text reader and normaliser, fed any text. A normalised text
// normalises to itself and reads back; a text the strict reader takes
// normalises to the written form of what it read; every whole number written
// as a time of day reads back as that number modulo a day.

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

    const auto strict = parse_time_of_day(text);
    if (strict) FUZZ_CHECK(*strict >= 0 && *strict < kDaySeconds, "a time of day lies within the day");

    try {
        const std::string normal = ensure_seconds_in_time_format(text);
        const auto read = parse_time_of_day(normal);
        FUZZ_CHECK(read.has_value(), "a normalised text reads strictly");
        FUZZ_CHECK(format_time_of_day(*read) == normal, "a normalised text is in the written form");
        FUZZ_CHECK(ensure_seconds_in_time_format(normal) == normal, "a normalised text normalises to itself");
        if (strict) FUZZ_CHECK(*read == *strict, "normalising keeps a readable time");
    } catch (const ScheduleError&) {
        FUZZ_CHECK(!strict, "a text the strict reader takes normalises");
    }

    if (size >= sizeof(std::int64_t)) {
        std::int64_t seconds = 0;
        std::memcpy(&seconds, data, sizeof seconds);
        const auto back = parse_time_of_day(format_time_of_day(seconds));
        FUZZ_CHECK(back.has_value(), "a written time of day reads back");
        FUZZ_CHECK(*back == ((seconds % kDaySeconds) + kDaySeconds) % kDaySeconds,
                   "a written time of day reads back as the number modulo a day");
    }
    return 0;
}
