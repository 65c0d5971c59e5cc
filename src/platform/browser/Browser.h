#pragma once

#include <QUrl>

namespace dravin {

// The learner's web browser, where sign-in happens.
class Browser {
 public:
  virtual ~Browser() = default;
  // Opens the address in the learner's browser; false when none could be started.
  virtual bool open(const QUrl& url) = 0;
};

}  // namespace dravin
