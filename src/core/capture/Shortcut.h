#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <optional>

namespace dravin {

class Analytics;
class Defaults;

// The capture shortcut: by default Ctrl+C pressed twice; otherwise one
// press of a combination the learner recorded. Stored as JSON under
// "dravin.shortcut" ("keyCode", "modifiers", "double", "display"), and only
// when it is not the default: the default is stored by removing the key.
struct Shortcut {
  // KeyCodes numbering (8 is C).
  quint16 keyCode = 0;
  // Modifier flags, only Shift, Super, Alt and Ctrl (Modifier::Held).
  quint64 modifiers = 0;
  // The combination must be pressed twice; only the default is.
  bool twice = false;
  // How the shortcut is shown: "Ctrl+C Ctrl+C", "Super+Alt+L".
  QString display;

  bool operator==(const Shortcut&) const = default;

  // Ctrl+C twice.
  static const Shortcut& standard();
  // The stored shortcut, or the default when none (or an unreadable one) is stored.
  static Shortcut current(const Defaults& defaults);
  // Stores the shortcut (removing the key for the default) and reports the
  // change to analytics as "mac_shortcut_changed".
  static void save(const Shortcut& shortcut, Defaults& defaults, Analytics& analytics);

  // The instruction shown in hints: "press Ctrl+C twice", "press Super+Alt+L".
  QString phrase() const;

  QByteArray toJson() const;
  // Nothing unless all four keys are there with values of their kinds.
  static std::optional<Shortcut> fromJson(const QByteArray& json);
};

}  // namespace dravin

Q_DECLARE_METATYPE(dravin::Shortcut)
