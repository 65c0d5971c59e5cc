/*
 * Holds the decisions of the write-or-speak card as free functions without state of their own. The
 * caller passes in the current answer, the dictation state or the check, and gets back whether
 * submitting is allowed, which hint to show or which outcome to report. Because nothing is
 * remembered between calls, the caller must ask again whenever one of those inputs changes.
 */
#include "app/review/WriteCardModel.h"

#include "core/notebook/RawEnum.h"
#include "core/review/AnswerCheck.h"

namespace dravin::WriteCardModel {

bool canSubmit(const QString& answer, bool checking, bool speaking, Dictaphone::State dictation) {
  if (checking) return false;
  const QString trimmed = answer.trimmed();
  if (trimmed.isEmpty()) return false;
  if (!speaking) return true;
  return dictation != Dictaphone::State::listening &&
         trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() >= kFewestSpokenWords;
}

QString micHint(Dictaphone::State dictation, const QString& answer, const std::optional<PassageQuestion>& asked) {
  // States that block the microphone or are already listening decide the hint alone. Only an idle
  // microphone goes on to the answer and the question.
  switch (dictation) {
    case Dictaphone::State::unavailable:
      return QStringLiteral("Speech recognition isn't available right now.");
    case Dictaphone::State::denied:
      return QStringLiteral("Allow the microphone for Dravin in this computer's sound settings.");
    case Dictaphone::State::listening:
      return QStringLiteral("Listening... press again to stop.");
    case Dictaphone::State::idle:
      break;
  }
  // The answer is not trimmed here, so blanks alone already count as something to continue.
  if (!answer.isEmpty()) return QStringLiteral("Press to keep going.");
  if (asked && !asked->starter.isEmpty()) {
    return QStringLiteral("Press and start with \u201C") + asked->starter + QStringLiteral("\u2026\u201D");
  }
  return QStringLiteral("Press and say it in a sentence or two. What you say becomes text on this computer only.");
}

bool showsSpaceHint(Dictaphone::State dictation) {
  return dictation == Dictaphone::State::idle || dictation == Dictaphone::State::listening;
}

std::optional<QString> outcome(const AnswerCheck& check) {
  // A result is looked at before a failure, so a check holding a result reports its grasp.
  if (check.result()) return raw(check.result()->grasp);
  if (check.failed()) return QStringLiteral("unchecked");
  return std::nullopt;
}

}  // namespace dravin::WriteCardModel
