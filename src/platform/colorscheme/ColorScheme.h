#pragma once

#include <QObject>

#include <optional>

namespace dravin {

// The colour scheme the desktop asks applications to follow, with the
// values the desktop itself uses.
enum class ColorScheme {
  NoPreference = 0,
  PreferDark = 1,
  PreferLight = 2,
};

// Where the desktop's colour scheme comes from, and when it changes. GUI
// thread.
class ColorSchemeSource : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~ColorSchemeSource() override = default;

  // The scheme the desktop asks for; none while it is not known yet or
  // where the desktop does not say.
  virtual std::optional<ColorScheme> scheme() const = 0;

 signals:
  // `scheme()` has changed.
  void changed();
};

}  // namespace dravin
