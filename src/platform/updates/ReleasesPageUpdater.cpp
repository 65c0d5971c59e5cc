#include "platform/updates/ReleasesPageUpdater.h"

#include <QDesktopServices>

#include "platform/logging/Log.h"

namespace dravin {

ReleasesPageUpdater::ReleasesPageUpdater(QUrl page) : page_(std::move(page)) {}

void ReleasesPageUpdater::checkForUpdates() {
  if (!QDesktopServices::openUrl(page_)) qCWarning(lcApp, "updates: no browser opened %s", qUtf8Printable(page_.toString()));
}

}  // namespace dravin
