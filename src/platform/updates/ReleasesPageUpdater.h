#pragma once

#include <QUrl>

#include "platform/updates/Updater.h"

namespace dravin {

// Updates on Linux come from the learner's package manager or from the
// project's releases page: checking opens that page in the browser.
class ReleasesPageUpdater : public Updater {
 public:
  static constexpr const char* kReleasesPage = "https://dravin.app/linux/releases";

  explicit ReleasesPageUpdater(QUrl page = QUrl(QString::fromLatin1(kReleasesPage)));
  void checkForUpdates() override;

 private:
  QUrl page_;
};

}  // namespace dravin
