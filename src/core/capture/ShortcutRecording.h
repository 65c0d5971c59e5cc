#pragma once

#include <QString>

#include <array>
#include <optional>

#include "core/capture/Shortcut.h"

namespace dravin {

// One key press while the learner records a shortcut of their own.
struct RecordedKey {
  // KeyCodes numbering; KeyCodes::unmapped for a key outside it.
  quint16 keyCode = 0;
  // Modifier flags held at the press.
  quint32 modifiers = 0;
  // What the key types without any modifier ("l", ",", " "); empty for keys
  // that type nothing.
  QString characters;
};

// What the recorder makes of a press: Escape ends recording, a refused
// combination says why, anything else becomes the new shortcut.
namespace ShortcutRecording {

// The keys that Ctrl alone must not take: most applications already use them.
inline constexpr std::array<const char*, 19> kTaken = {"Q", "W", "C", "V", "X", "Z", "A", "S", "N", "T",
                                                       "F", "P", "H", "M", "O", "R", "Tab", "Space", ","};

// The name a shortcut shows for the key: "Return" and the arrows as
// symbols, "Tab", "Space", otherwise what the key types, in capitals;
// nothing for Backspace, Escape, and keys that type nothing or a control
// character.
std::optional<QString> keyName(const RecordedKey& key);
// The modifiers as they are shown before the key: "Super+", "Alt+",
// "Shift+", "Ctrl+", in that order.
QString symbols(quint32 modifiers);

struct Outcome {
  enum class Kind { Stop, Refused, Accepted };
  Kind kind = Kind::Stop;
  // For accepted: the new one-press shortcut.
  Shortcut shortcut;
  // For refused: why, as the row shows it.
  QString problem;
};

Outcome judge(const RecordedKey& key);

}  // namespace ShortcutRecording

}  // namespace dravin
