#include "core/notebook/ScalarOrder.h"

#include <algorithm>

namespace dravin {
namespace {

// Moves surrogates above every other code unit, so units compare as the scalars they encode.
char32_t rank(char16_t unit) {
  if (unit >= 0xD800 && unit <= 0xDFFF) return char32_t(unit) + 0x2000;
  if (unit >= 0xE000) return char32_t(unit) - 0x800;
  return unit;
}

}  // namespace

bool scalarLess(const QString& a, const QString& b) {
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t x = a[i].unicode();
    const char16_t y = b[i].unicode();
    if (x != y) return rank(x) < rank(y);
  }
  return a.size() < b.size();
}

}  // namespace dravin
