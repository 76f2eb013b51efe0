#pragma once

// Start-up phases for the start-up benchmark: with ZELKORA_START_TRACE set in
// the environment, each phase writes one line "zelkora start: NAME NS" (NAME a single word) to
// standard error, NS being the monotonic clock in nanoseconds (the clock the
// benchmark reads when it starts the program). Without it, nothing.

namespace zelkora::base {

void start_phase(const char* name);

}  // namespace zelkora::base
