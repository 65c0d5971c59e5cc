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
  // Given on the command line, or in the file as a value of any type.
  template <class T>
  bool isSet(const DefaultsKey<T>& key) const {
    return isSet(key.name);
  }
  std::optional<QString> text(const DefaultsKey<std::optional<QString>>& key) const;
  // "YES", "true" or 1 on the command line; a boolean (or a number) in the file.
  bool flag(const DefaultsKey<bool>& key) const;
  // The key's fallback when absent or not a number; a whole number in the
  // file counts too.
  double number(const DefaultsKey<double>& key) const;

 private:
  std::optional<QString> argument(const QString& key) const;
  bool isSet(const QString& key) const;
  std::optional<double> number(const QString& key) const;

  const Defaults& defaults_;
  QStringList arguments_;
  bool enabled_;
};

}  // namespace dravin
