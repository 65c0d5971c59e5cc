#pragma once

namespace dravin {

// Makes the desktop hand addresses of our own scheme (the browser's way back
// after sign-in) to this program, which passes them to the running instance.
class SchemeHandler {
 public:
  virtual ~SchemeHandler() = default;
  // Registers this program for the scheme; quietly does nothing more when
  // it already is. Never waits for the desktop.
  virtual void install() = 0;
};

}  // namespace dravin
