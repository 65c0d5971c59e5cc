#pragma once

#include <QStringList>

#include <optional>

#include "platform/autostart/Autostart.h"

namespace dravin {

// An autostart entry for tests: a switch, an injected failure and a count of
// the times it was switched on.
class FakeAutostart : public Autostart {
 public:
  bool enabled = false;
  std::optional<QString> failure;
  int enables = 0;
  QStringList* journal = nullptr;  // "autostart" appended on each enable

  bool isEnabled() const override { return enabled; }
  bool enable(QString* error) override {
    ++enables;
    if (journal) journal->append(QStringLiteral("autostart"));
    if (failure) {
      *error = *failure;
      return false;
    }
    enabled = true;
    return true;
  }
  bool disable(QString* error) override {
    ++disables;
    if (failure) {
      *error = *failure;
      return false;
    }
    enabled = false;
    return true;
  }
  int disables = 0;
};

}  // namespace dravin
