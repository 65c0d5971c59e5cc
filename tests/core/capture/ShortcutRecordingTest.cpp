/*
 * Checks how one recorded key press is judged when the user sets a shortcut. The judge function
 * returns an outcome that accepts the key with a finished Shortcut, refuses it with a problem to
 * show, or stops the recording. Each press is judged on its own, from its key code, its modifiers
 * and the text it typed.
 */
#include "core/capture/ShortcutRecording.h"

#include <gtest/gtest.h>

#include "platform/keymonitor/KeyEvent.h"

namespace dravin {
namespace {

using Kind = ShortcutRecording::Outcome::Kind;
constexpr quint32 kCtrl = Modifier::Ctrl;
constexpr quint32 kAlt = Modifier::Alt;
constexpr quint32 kSuper = Modifier::Super;
constexpr quint32 kShift = Modifier::Shift;

const QString kNeedsModifier = QStringLiteral("Use at least one of Ctrl Alt Super with a key.");

TEST(ShortcutRecording, RefusesWhatOtherApplicationsUseAndAcceptsTheRest) {
  struct Case {
    const char* name;
    RecordedKey key;
    Kind kind;
    QString display;  // accepted: the display; refused: the problem
  };
  // Two kinds of refusal share one Kind and differ in their text: the combination is in common
  // use, or it lacks a usable modifier or key name. The display puts the modifiers in a fixed
  // order, so Ctrl with Alt reads Alt+Ctrl+L. Keys that type no text can still be accepted if they
  // have a name, as Return does.
  const Case cases[] = {
      {"Ctrl+C is taken", {8, kCtrl, QStringLiteral("c")}, Kind::Refused,
       QStringLiteral("Ctrl+C already does something in most apps. Try another, like Super+Alt+L.")},
      {"Ctrl+S is taken", {1, kCtrl, QStringLiteral("s")}, Kind::Refused,
       QStringLiteral("Ctrl+S already does something in most apps. Try another, like Super+Alt+L.")},
      {"Ctrl+, is taken", {43, kCtrl, QStringLiteral(",")}, Kind::Refused,
       QStringLiteral("Ctrl+, already does something in most apps. Try another, like Super+Alt+L.")},
      {"Ctrl+Tab is taken", {48, kCtrl, QString()}, Kind::Refused,
       QStringLiteral("Ctrl+Tab already does something in most apps. Try another, like Super+Alt+L.")},
      {"Shift+Ctrl+C is free", {8, kShift | kCtrl, QStringLiteral("c")}, Kind::Accepted, QStringLiteral("Shift+Ctrl+C")},
      {"Ctrl+K is free", {40, kCtrl, QStringLiteral("k")}, Kind::Accepted, QStringLiteral("Ctrl+K")},
      {"Ctrl+1 is free", {18, kCtrl, QStringLiteral("1")}, Kind::Accepted, QStringLiteral("Ctrl+1")},
      {"Ctrl+Return is free", {36, kCtrl, QString()}, Kind::Accepted, QString::fromUtf16(u"Ctrl+⏎")},
      {"Super+Alt+L is free", {37, kSuper | kAlt, QStringLiteral("l")}, Kind::Accepted, QStringLiteral("Super+Alt+L")},
      {"Ctrl+Alt+L is free", {37, kCtrl | kAlt, QStringLiteral("l")}, Kind::Accepted, QStringLiteral("Alt+Ctrl+L")},
      {"Caps Lock is dropped", {37, kSuper | kAlt | Modifier::CapsLock, QStringLiteral("l")}, Kind::Accepted,
       QStringLiteral("Super+Alt+L")},
      {"Shift alone is not enough", {0, kShift, QStringLiteral("a")}, Kind::Refused, kNeedsModifier},
      {"no modifier", {0, 0, QStringLiteral("a")}, Kind::Refused, kNeedsModifier},
      {"Ctrl+Backspace has no name", {51, kCtrl, QString()}, Kind::Refused, kNeedsModifier},
      {"a key that types nothing", {122, kCtrl | Modifier::Function, QString()}, Kind::Refused, kNeedsModifier},
      {"a control character", {0, kCtrl, QStringLiteral("\x01")}, Kind::Refused, kNeedsModifier},
      {"a key outside the numbering", {0xffff, kCtrl, QString::fromUtf8("ö")}, Kind::Refused, kNeedsModifier},
  };
  for (const Case& c : cases) {
    const ShortcutRecording::Outcome out = ShortcutRecording::judge(c.key);
    EXPECT_EQ(out.kind, c.kind) << c.name;
    if (c.kind == Kind::Accepted) {
      EXPECT_EQ(out.shortcut.display, c.display) << c.name;
      EXPECT_EQ(out.shortcut.keyCode, c.key.keyCode) << c.name;
      EXPECT_FALSE(out.shortcut.twice) << c.name;
      // Only the held modifiers are stored, so a press made with Caps Lock on gives the same
      // shortcut as one without it.
      EXPECT_EQ(out.shortcut.modifiers, c.key.modifiers & Modifier::Held) << c.name;
    } else {
      EXPECT_EQ(out.problem, c.display) << c.name;
    }
  }
}

// Key code 53 ends the recording before the modifier rules apply; otherwise the bare key would be
// refused for having no modifier.
TEST(ShortcutRecording, EscapeEndsRecording) {
  EXPECT_EQ(ShortcutRecording::judge({53, 0, QString()}).kind, Kind::Stop);
  EXPECT_EQ(ShortcutRecording::judge({53, kCtrl, QString()}).kind, Kind::Stop);
}

// The number is written out because it is also what a saved shortcut contains. It is 524288 +
// 262144, one bit for each of the two modifiers, and other values for these flags would change the
// meaning of shortcuts already stored.
TEST(ShortcutRecording, SuperAltLIsStoredAsTheDesignSays) {
  const auto out = ShortcutRecording::judge({37, kSuper | kAlt, QStringLiteral("l")});
  EXPECT_EQ(out.shortcut.modifiers, 786432u);
  EXPECT_EQ(out.shortcut.keyCode, 37);
}

}  // namespace
}  // namespace dravin
