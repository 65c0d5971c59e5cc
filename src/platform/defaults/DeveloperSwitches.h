#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "platform/defaults/Defaults.h"

namespace dravin {

// The developer launch switches: keys beginning "dravin-mac-", read from the
// defaults file and from "-key value" pairs on the command line (which win).
// Read only where developer switches are built in; elsewhere every switch
// reads as absent.
class DeveloperSwitches {
 public:
  // Whether this build reads them (the DRAVIN_DEVELOPER_SWITCHES option).
  static bool builtIn();

  // `arguments` as the process got them (the program first).
  DeveloperSwitches(const Defaults& defaults, QStringList arguments, bool enabled = builtIn());

  bool enabled() const { return enabled_; }
  bool isSet(const QString& key) const;
  std::optional<QString> text(const QString& key) const;
  // "YES", "true" or 1 on the command line; a boolean (or a number) in the file.
  bool flag(const QString& key) const;
  // 0 when absent or not a number.
  double number(const QString& key) const;

 private:
  std::optional<QString> argument(const QString& key) const;

  const Defaults& defaults_;
  QStringList arguments_;
  bool enabled_;
};

}  // namespace dravin
