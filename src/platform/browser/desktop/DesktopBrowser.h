#pragma once

#include "platform/browser/Browser.h"

namespace dravin {

// The desktop's default web browser (the portal's or xdg-open's choice, as
// Qt's desktop services find it).
class DesktopBrowser : public Browser {
 public:
  bool open(const QUrl& url) override;
};

}  // namespace dravin
