/*
 * Offers no desktop notifier here, so callers show notices another way.
 */
#include "desktop/notifications.h"

namespace zelkora::desktop {

std::unique_ptr<Notifier> make_desktop_notifier() { return nullptr; }

}  // namespace zelkora::desktop
