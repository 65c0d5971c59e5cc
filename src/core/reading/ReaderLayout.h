#pragma once

#include <array>

namespace dravin::ReaderLayout {

// One text size of the reader, in logical pixels: the body size and the
// spacing drawn from it (heading 1.3, line spacing 0.38, paragraph spacing
// 0.9, space after the heading 0.8 of the body size, each rounded).
struct SizeStep {
  double body = 0;
  int heading = 0;
  int lineSpacing = 0;
  int paragraphSpacing = 0;
  int afterHeading = 0;
};

// The learner's text-size step is kept under "v2.reader.size".
inline constexpr int kDefaultStep = 3;
inline constexpr int kLastStep = 8;

// The nine sizes, 17 to 32, by step.
const std::array<SizeStep, kLastStep + 1>& steps();
// A stored step limited to 0..8.
int clampStep(int step);
const SizeStep& size(int step);

// Lines never run wider than the column, and never come closer to the
// window's sides than the least inset.
inline constexpr int kColumnWidth = 660;
inline constexpr int kLeastInset = 40;
inline constexpr int kVerticalInset = 28;
int sideInset(int contentWidth);

// Scroll positions this close to the one shown are not counted again.
inline constexpr double kScrollStep = 0.005;
bool countsAsScroll(double shown, double reported);

// The scroll fraction of a view at `offset` over a scrollable `range`: 1
// when everything fits (the section is read once seen), else limited to 0..1.
double scrollFraction(double offset, double range);

// The reader's progress bar: (index + scrolled) over the sections, over 1
// for a reading of fewer than two sections.
double progress(int index, double scrolled, int sections);

}  // namespace dravin::ReaderLayout
