/*
 * Passes an address to QDesktopServices, parsed in tolerant mode; whether anything opens is not
 * reported.
 */
#include "desktop/url_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace zelkora::desktop {

void open_in_browser(const QString& address) { QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode)); }

}  // namespace zelkora::desktop
