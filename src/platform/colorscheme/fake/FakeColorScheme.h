#pragma once

#include "platform/colorscheme/ColorScheme.h"

namespace dravin {

// A colour scheme the test sets.
class FakeColorScheme : public ColorSchemeSource {
 public:
  std::optional<ColorScheme> scheme() const override { return scheme_; }

  void set(std::optional<ColorScheme> scheme) {
    scheme_ = scheme;
    emit changed();
  }

 private:
  std::optional<ColorScheme> scheme_;
};

}  // namespace dravin
