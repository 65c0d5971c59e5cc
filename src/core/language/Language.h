#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "platform/language/LanguageRecogniser.h"

namespace dravin {

class LearnerLanguage;

// What language a text is in and which way to translate it, biased towards
// the learner's two languages: the learning code (the learning language's
// stored code, "en" or "zh-Hant") and the meaning code (what is stored under
// "dravin.definitionLanguage", used as it stands, else `defaultMeaning`).
// Both are read at every call; only the last capture sentence's language is
// kept, with the two languages it was read for.
class Language {
 public:
  Language(const LearnerLanguage& learner, const LanguageRecogniser& recogniser);
  ~Language();
  Language(const Language&) = delete;
  Language& operator=(const Language&) = delete;

  struct Direction {
    QString source;
    QString target;
    bool operator==(const Direction&) const = default;
  };

  struct Choice {
    QString code;
    QString name;
  };

  // Texts of fewer words go straight to the two-language pass.
  static constexpr int kLeastWordsForOpenPass = 4;
  static constexpr double kLeastOpenProbability = 0.85;  // inclusive
  static constexpr double kLearningHintWeight = 0.7;
  static constexpr double kMeaningHintWeight = 0.3;
  // The weight of a confident open answer in neither of the learner's
  // languages, when the words are weighed against it.
  static constexpr double kOpenAnswerHintWeight = 0.5;
  static constexpr double kTwoLanguageProbability = 0.5;  // must be exceeded
  // A confident open answer other than the meaning language stands alone
  // from this many words on: CLD2 misreads shorter texts.
  static constexpr int kLeastWordsOpenAlone = 8;
  // The share of a confidently read text's words that a learner's language
  // must have in its dictionary before the words are weighed (inclusive).
  static constexpr double kPlausibleShare = 0.5;

  // The language of a text: "zh-Hans" or "zh-Hant" for Chinese, else a
  // recogniser code ("de") or one of the learner's two codes as written.
  // A text of one to three words is only ever the learning or the meaning
  // language, unless neither can be written in its letters. When the text
  // alone does not tell the two apart (a word both spelling dictionaries
  // accept, or neither), the sentence it was captured in decides, and
  // without one (or with one in neither language) the learning language.
  QString detect(const QString& text, const std::optional<QString>& sentence = std::nullopt) const;
  // The words of a text by Unicode word boundaries, so that Chinese, Japanese
  // and Thai, written without spaces, count their words too.
  int wordsOf(const QString& text) const;
  // The same, counting no further than `enough`.
  int wordsOf(const QString& text, int enough) const;
  // Whether a language is neither the learning nor the meaning language
  // (compared by `LearnerLanguage::key`).
  bool isForeign(const QString& code) const;
  // The languages to translate a text from and into: a text in the meaning
  // language goes into the learning language, anything else into the
  // meaning language. The text's language is decided as `detect` does.
  Direction direction(const QString& text, const std::optional<QString>& sentence = std::nullopt) const;
  // The meaning language to assume when none is chosen, from the system's
  // first preferred language: one of `choices`, else "ko".
  static QString defaultMeaning();
  static QString defaultMeaning(const QStringList& preferredLanguages);
  // The meaning code described above.
  QString meaningCode() const;
  // The learning code described above.
  QString learningCode() const;
  // The English name of a language ("Norwegian" for "nb" and "no"); the code
  // itself when there is none.
  static QString name(const QString& code);
  // The meaning languages offered to the learner, with the names shown.
  static const QList<Choice>& choices();
  // The recogniser language of a code: "zh-Hans" and "zh-Hant" as they are,
  // others by their part before the first "-".
  static QString nlLanguage(const QString& code);

 private:
  // The learner's language a confident open answer gives way to, if any.
  std::optional<QString> weighedWithTheLearnersLanguages(const QString& text,
                                                         const LanguageRecogniser::Hypothesis& open) const;

  // The language of the sentence a short text was captured in, for these
  // two languages of the learner's.
  QString sentenceLanguage(const QString& sentence, const QString& learning, const QString& meaning) const;

  // ICU's word boundaries, made once with the service.
  struct WordBreaks;
  struct LastSentence;

  const LearnerLanguage& learner_;
  const LanguageRecogniser& recogniser_;
  std::unique_ptr<WordBreaks> words_;
  std::unique_ptr<LastSentence> lastSentence_;
};

}  // namespace dravin
