// The schedule file reader, fed any bytes. What it accepts, written and read
// back, must give the same entries, read whole (nothing left for a .bak), and
// write the same text again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "schedule/schedule_file.h"

using namespace zelkora::schedule;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ParsedSchedule first = parse_schedule(bytes);
    const std::string written = serialize_schedule(first.entries);
    const ParsedSchedule second = parse_schedule(written);
    FUZZ_CHECK(second.faithful, "what we write reads back whole");
    FUZZ_CHECK(second.entries == first.entries, "written and read back gives the same entries");
    FUZZ_CHECK(serialize_schedule(second.entries) == written, "writing again gives the same text");
    return 0;
}
