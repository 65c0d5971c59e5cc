#pragma once

#include <QString>

namespace dravin {

// Starting the application when the learner logs in.
class Autostart {
 public:
  virtual ~Autostart() = default;
  virtual bool isEnabled() const = 0;
  // False, with the reason in `error`, when it could not be switched on.
  virtual bool enable(QString* error) = 0;
  // False, with the reason in `error`, when it could not be switched off.
  virtual bool disable(QString* error) = 0;
};

}  // namespace dravin
