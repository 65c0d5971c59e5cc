#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/language/Language.h"
#include "core/notebook/Kind.h"

namespace dravin {

class LearnerLanguage;
class Store;
class TranslationEngine;

// What the card knows before it translates: the direction, whether the
// text is in neither of the learner's languages (and the note saying so),
// and whether an availability check is needed at all.
struct TranslationPlan {
  Language::Direction direction;
  bool foreign = false;
  std::optional<QString> languageNote;
  bool check = false;
};

// How a check and translation ended: a translation, or the note explaining
// why there is none.
struct TranslationResult {
  std::optional<QString> translation;
  std::optional<QString> note;
  bool operator==(const TranslationResult&) const = default;
};

// The word card's on-device translation: deciding the direction, telling the
// learner when the text is not in the learning language, checking whether
// this computer can translate the pair, translating and caching the result
// on the text's lookup. GUI thread only; everything it is given outlives it.
class CardTranslation {
 public:
  CardTranslation(TranslationEngine& engine, Store& store, const LearnerLanguage& learner, const Language& language);

  // A text already translated (or explained) for this card, or too long,
  // needs no check; the language note is given either way. The direction
  // is decided with the sentence the text was captured in, as the notebook
  // files it.
  TranslationPlan plan(const QString& text, const std::optional<QString>& sentence, Kind kind, bool hasTranslation,
                       bool hasNote) const;

  // "This looks like <source>. You're learning <learning>."
  QString languageNote(const QString& sourceCode) const;
  // The learning language's code as the notes name it: its base code, or
  // the whole code for Chinese and Cantonese.
  QString learningCode() const;
  static QString notInstalledNote(const QString& sourceCode, const std::optional<QString>& package);
  static QString unsupportedNote(const QString& code);
  static QString failureNote();

  // The availability check and, when it allows, the translation, which is
  // then cached for the text and this direction. A failure is not cached.
  QCoro::Task<TranslationResult> run(QString text, Language::Direction direction, bool foreign);

 private:
  TranslationEngine& engine_;
  Store& store_;
  const LearnerLanguage& learner_;
  const Language& language_;
};

}  // namespace dravin
