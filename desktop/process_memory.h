#pragma once

namespace zelkora::desktop {

// One heap for every thread of the process, where the C library would give
// each thread that allocates an arena of its own: the program's few threads
// (the display's event reader, D-Bus, the font reader) allocate little, and
// each arena would keep a few hundred kB for as long as the program runs.
// Called first thing in main(), before any thread is started.
void share_one_heap();

}  // namespace zelkora::desktop
