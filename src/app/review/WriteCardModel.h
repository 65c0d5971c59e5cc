#pragma once

#include <QString>

#include <optional>

#include "core/reading/PassageQuestion.h"
#include "core/speech/Dictaphone.h"

namespace dravin {

class AnswerCheck;

// What the write-or-speak card shows and allows, worked out from its state;
// the card's question is AnswerCheck::shownQuestion.
namespace WriteCardModel {

// A spoken answer says at least this many words before it is checked.
inline constexpr int kFewestSpokenWords = 3;

// Submit is possible when no check runs, the trimmed answer is not empty,
// and on a speak card the dictation is not listening and the answer has at
// least three words (counted at single spaces).
bool canSubmit(const QString& answer, bool checking, bool speaking, Dictaphone::State dictation);
// The line under the microphone button.
QString micHint(Dictaphone::State dictation, const QString& answer, const std::optional<PassageQuestion>& asked);
// Whether the "Space" key hint follows the line: only while the microphone
// can be pressed to listen or to stop.
bool showsSpaceHint(Dictaphone::State dictation);
// The outcome Next reports after a check: the grasp's name, or "unchecked"
// after a failed one; none while there is neither.
std::optional<QString> outcome(const AnswerCheck& check);

}  // namespace WriteCardModel
}  // namespace dravin
