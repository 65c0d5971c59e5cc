/*
 * Judges one recorded key press: stop, refuse with a reason, or accept as a shortcut with its
 * display text. Escape is tested first, then the key's name and its modifiers, and last the list
 * of reserved combinations. No state is kept between presses.
 */
#include "core/capture/ShortcutRecording.h"

#include "platform/keymonitor/KeyCodes.h"
#include "platform/keymonitor/KeyEvent.h"

namespace dravin::ShortcutRecording {

namespace {

constexpr quint16 kReturn = 36;
constexpr quint16 kTab = 48;
constexpr quint16 kSpace = 49;
constexpr quint16 kBackspace = 51;
constexpr quint16 kEscape = 53;

struct Named {
  quint16 keyCode;
  const char16_t* name;
};
constexpr std::array<Named, 7> kNamed = {{
    {kReturn, u"⏎"},
    {kTab, u"Tab"},
    {kSpace, u"Space"},
    {123, u"←"},
    {124, u"→"},
    {125, u"↓"},
    {126, u"↑"},
}};

// Ctrl, Alt or Super: at least one must be held.
constexpr quint32 kCommanding = Modifier::Ctrl | Modifier::Alt | Modifier::Super;

struct Glyph {
  quint32 flag;
  const char* name;
};
constexpr std::array<Glyph, 4> kGlyphs = {{
    {Modifier::Super, "Super+"},
    {Modifier::Alt, "Alt+"},
    {Modifier::Shift, "Shift+"},
    {Modifier::Ctrl, "Ctrl+"},
}};

}  // namespace

std::optional<QString> keyName(const RecordedKey& key) {
  for (const Named& n : kNamed) {
    // The table wins over the typed characters: Space types " ", which would show as a blank.
    if (n.keyCode == key.keyCode) return QString::fromUtf16(n.name);
  }
  // A key the trigger cannot tell apart from others has no name either.
  if (key.keyCode == kBackspace || key.keyCode == kEscape || key.keyCode == KeyCodes::unmapped) return std::nullopt;
  if (key.characters.isEmpty()) return std::nullopt;
  // One control character anywhere rejects the whole text.
  for (const QChar c : key.characters) {
    if (c.category() == QChar::Other_Control) return std::nullopt;
  }
  return key.characters.toUpper();
}

QString symbols(quint32 modifiers) {
  QString out;
  for (const Glyph& g : kGlyphs) {
    if (modifiers & g.flag) out += QLatin1String(g.name);
  }
  return out;
}

Outcome judge(const RecordedKey& key) {
  // A default Outcome has kind Stop. Modifiers are not looked at yet, so Ctrl+Escape stops too.
  if (key.keyCode == kEscape) return {};
  const std::optional<QString> name = keyName(key);
  // Shift alone does not count: Shift+L is refused. A missing name must return here, because the
  // name is dereferenced below.
  if ((key.modifiers & kCommanding) == 0 || !name) {
    return {Outcome::Kind::Refused, {}, QStringLiteral("Use at least one of Ctrl Alt Super with a key.")};
  }
  const quint32 modifiers = key.modifiers & Modifier::Held;
  const QString display = symbols(modifiers) + *name;
  // Equality, not a bit test: Ctrl+C is refused, while Ctrl+Shift+C passes. Names are compared in
  // the capitals keyName gives.
  if (modifiers == Modifier::Ctrl) {
    for (const char* taken : kTaken) {
      if (*name == QLatin1String(taken)) {
        return {Outcome::Kind::Refused, {},
                display + QStringLiteral(" already does something in most apps. Try another, like Super+Alt+L.")};
      }
    }
  }
  return {Outcome::Kind::Accepted, Shortcut{key.keyCode, modifiers, false, display}, {}};
}

}  // namespace dravin::ShortcutRecording
