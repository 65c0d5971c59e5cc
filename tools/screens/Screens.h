#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace dravin::screens {

// One view on show: the widget and whatever fixture data it stands on,
// which must outlive it.
struct Shown {
  std::shared_ptr<void> fixtures;
  std::unique_ptr<QWidget> widget;
  // The width to lay it out at; 0 for its own preferred width.
  int width = 0;
  // The height to lay it out at (a window's own size); 0 for its preferred height.
  int height = 0;
};

// A named view that tools/screens can draw. Each view adds one entry to
// the table in Screens.cpp.
struct Screen {
  QString name;
  QString about;
  std::function<Shown()> make;
};

const std::vector<Screen>& all();

}  // namespace dravin::screens
