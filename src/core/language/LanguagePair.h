#pragma once

#include "core/language/CaptureLanguage.h"
#include "core/language/DefinitionLanguage.h"

namespace dravin {

// The language of a text together with the language its meaning is written in.
struct LanguagePair {
  CaptureLanguage capture;
  DefinitionLanguage definition;
  bool operator==(const LanguagePair&) const = default;
};

}  // namespace dravin
