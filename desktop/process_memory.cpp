#include "desktop/process_memory.h"

#include <cstdlib>  // says whether this is the GNU C library

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace zelkora::desktop {

void share_one_heap() {
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace zelkora::desktop
