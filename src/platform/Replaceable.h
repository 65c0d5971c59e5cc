#pragma once

namespace dravin {

// The process's one instance of a platform layer: the desktop's own
// implementation, made on first use, unless a test put another in its place.
template <class Interface, class Desktop>
class Replaceable {
 public:
  static Interface& get() {
    if (override_ != nullptr) return *override_;
    static Desktop desktop;
    return desktop;
  }
  // nullptr goes back to the desktop's.
  static void set(Interface* replacement) { override_ = replacement; }

 private:
  static inline Interface* override_ = nullptr;
};

}  // namespace dravin
