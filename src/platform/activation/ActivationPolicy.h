#pragma once

namespace dravin {

// Whether the application presents itself as a regular one (windows with
// taskbar entries, the learner's focus) or runs from the tray alone. The
// shell moves between the two as windows open and close.
class ActivationPolicy {
 public:
  enum class Policy { Regular, Accessory };

  virtual ~ActivationPolicy() = default;
  virtual void set(Policy policy) = 0;
  // Brings the application forward; the shell then raises its window.
  virtual void activate() = 0;
};

// Linux has no application-wide policy: a shown window has its taskbar
// entry, and the tray item stays in every state. The shell still says which
// policy it wants, so its decisions stay the same on every desktop.
class DesktopActivationPolicy : public ActivationPolicy {
 public:
  void set(Policy) override {}
  void activate() override {}
};

}  // namespace dravin
