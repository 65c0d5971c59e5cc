/*
 * Opens the configured page in the desktop's browser and returns nothing when that works. An empty
 * or non-web address, or a desktop that opens no browser, yields the package manager line instead,
 * so the caller has something to show.
 */
#include "platform/updates/ReleasesPageUpdater.h"

#include <QDesktopServices>

#include "platform/logging/Log.h"

namespace dravin {

ReleasesPageUpdater::ReleasesPageUpdater(QUrl page) : page_(std::move(page)) {}

std::optional<QString> ReleasesPageUpdater::checkForUpdates() {
  const QString packageManager =
      QStringLiteral("Updates to Dravin come from this computer's package manager or software centre.");
  // Only a web page is opened, never a file or a program.
  if (!page_.isValid() || (page_.scheme() != QLatin1String("https") && page_.scheme() != QLatin1String("http"))) {
    return packageManager;
  }
  if (QDesktopServices::openUrl(page_)) return std::nullopt;
  qCWarning(lcApp, "updates: no browser opened the releases page");
  return packageManager;
}

}  // namespace dravin
