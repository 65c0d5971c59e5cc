#pragma once

#include <QUrl>

#include "platform/updates/Updater.h"

namespace dravin {

// Updates on Linux come from the learner's package manager or from the
// project's releases page: checking opens that page in the browser when the
// build names one ("DravinReleasesURL"), and otherwise says where updates come from.
class ReleasesPageUpdater : public Updater {
 public:
  explicit ReleasesPageUpdater(QUrl page);
  std::optional<QString> checkForUpdates() override;

 private:
  QUrl page_;
};

}  // namespace dravin
