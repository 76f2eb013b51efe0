/*
 * Prints a timestamped phase line to standard error, only while tracing is on.
 */
#include "base/start_trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace zelkora::base {

void start_phase(const char* name) {
    // The environment is read once, at the first call; later changes to it have no effect.
    static const bool traced = std::getenv("ZELKORA_START_TRACE") != nullptr;
    if (!traced) return;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    std::fprintf(stderr, "zelkora start: %s %lld\n", name, static_cast<long long>(ns));
}

}  // namespace zelkora::base
