#pragma once

#include <QStringList>

#include "platform/activation/ActivationPolicy.h"

namespace dravin {

// Records every change of policy and every activation.
class FakeActivationPolicy : public ActivationPolicy {
 public:
  Policy current = Policy::Regular;
  QStringList* journal = nullptr;  // "regular", "accessory", "activate"

  void set(Policy policy) override {
    current = policy;
    if (journal) journal->append(policy == Policy::Regular ? QStringLiteral("regular") : QStringLiteral("accessory"));
  }
  void activate() override {
    if (journal) journal->append(QStringLiteral("activate"));
  }
};

}  // namespace dravin
