/*
 * Holds the arithmetic of the reader's page: text sizes, side margins, scroll position and
 * progress. The functions keep no state of their own besides the size table, and out-of-range
 * input is limited rather than refused.
 */
#include "core/reading/ReaderLayout.h"

#include <algorithm>
#include <cmath>

namespace dravin::ReaderLayout {

namespace {

constexpr std::array<double, kLastStep + 1> kBodySizes{17, 18.5, 20, 21, 22.5, 24.5, 26.5, 29, 32};

int rounded(double value) { return static_cast<int>(std::lround(value)); }

std::array<SizeStep, kLastStep + 1> makeSteps() {
  std::array<SizeStep, kLastStep + 1> out{};
  for (std::size_t i = 0; i < kBodySizes.size(); ++i) {
    const double s = kBodySizes[i];
    // A body of 20 gives heading 26, line spacing 8 (from 7.6), paragraph spacing 18 and 16 after
    // the heading.
    out[i] = SizeStep{.body = s,
                      .heading = rounded(s * 1.3),
                      .lineSpacing = rounded(s * 0.38),
                      .paragraphSpacing = rounded(s * 0.9),
                      .afterHeading = rounded(s * 0.8)};
  }
  return out;
}

}  // namespace

const std::array<SizeStep, kLastStep + 1>& steps() {
  // Built on the first call and kept, so references into it stay valid.
  static const std::array<SizeStep, kLastStep + 1> table = makeSteps();
  return table;
}

int clampStep(int step) { return std::clamp(step, 0, kLastStep); }

const SizeStep& size(int step) { return steps()[static_cast<std::size_t>(clampStep(step))]; }

// A width of 1000 gives 170 a side; 700 would give 20, so the least inset of 40 applies.
int sideInset(int contentWidth) { return std::max(kLeastInset, (contentWidth - kColumnWidth) / 2); }

bool countsAsScroll(double shown, double reported) { return std::abs(reported - shown) > kScrollStep; }

double scrollFraction(double offset, double range) {
  // Written as a negation so that a NaN range also gives 1.
  if (!(range > 0)) return 1;
  return std::clamp(offset / range, 0.0, 1.0);
}

double progress(int index, double scrolled, int sections) {
  const int divisor = sections < 2 ? 1 : sections;
  // Halfway through the second of four sections is (1 + 0.5) / 4 = 0.375.
  return std::clamp((index + scrolled) / divisor, 0.0, 1.0);
}

}  // namespace dravin::ReaderLayout
