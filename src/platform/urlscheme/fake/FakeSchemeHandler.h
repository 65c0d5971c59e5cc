#pragma once

#include "platform/urlscheme/SchemeHandler.h"

namespace dravin {

// Counts the registrations, for tests.
class FakeSchemeHandler : public SchemeHandler {
 public:
  void install() override { ++installs; }
  int installs = 0;
};

}  // namespace dravin
