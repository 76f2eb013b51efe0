#pragma once

#include <QString>

namespace zelkora::desktop {

// Hands an address, as it is, to the desktop's default browser (or whatever
// handles its scheme). Failure is silent: nothing opens.
void open_in_browser(const QString& address);

}  // namespace zelkora::desktop
