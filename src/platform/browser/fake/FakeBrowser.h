#pragma once

#include <QList>

#include <functional>

#include "platform/browser/Browser.h"

namespace dravin {

// A browser for tests: notes every address and hands it to `visit` (a test's
// stand-in for what a browser does with it); `opens` false plays a desktop
// without one.
class FakeBrowser : public Browser {
 public:
  bool open(const QUrl& url) override {
    opened.append(url);
    if (!opens) return false;
    if (visit) visit(url);
    return true;
  }

  QList<QUrl> opened;
  bool opens = true;
  std::function<void(const QUrl&)> visit;
};

}  // namespace dravin
