#pragma once

#include <QStringList>

#include <optional>

#include "platform/loginitem/LoginItem.h"

namespace dravin {

// A login item for tests: a switch, an injected failure and a count of
// the times it was switched on.
class FakeLoginItem : public LoginItem {
 public:
  bool enabled = false;
  std::optional<QString> failure;
  int enables = 0;
  QStringList* journal = nullptr;  // "login item" appended on each enable

  bool isEnabled() const override { return enabled; }
  bool enable(QString* error) override {
    ++enables;
    if (journal) journal->append(QStringLiteral("login item"));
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
