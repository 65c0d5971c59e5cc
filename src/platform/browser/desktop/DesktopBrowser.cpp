/*
 * Passes the address to Qt; true does not mean the page loaded.
 */
#include "platform/browser/desktop/DesktopBrowser.h"

#include <QDesktopServices>

namespace dravin {

bool DesktopBrowser::open(const QUrl& url) { return QDesktopServices::openUrl(url); }

}  // namespace dravin
