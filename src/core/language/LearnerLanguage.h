#pragma once

#include <QString>

#include <optional>

#include "core/language/CaptureLanguage.h"
#include "core/language/DefinitionLanguage.h"

namespace dravin {

class Defaults;

// The learner's two languages as chosen, and the rules by which language
// codes are compared and texts measured. Keeps nothing: both choices are
// read from the defaults at every use, so a new choice holds everywhere at
// the next read.
class LearnerLanguage {
 public:
  explicit LearnerLanguage(const Defaults& defaults);

  // The learning language: "en-US" when none is stored, else the supported
  // language of the stored code (the first supported when it is not).
  CaptureLanguage capture() const;
  // The meaning language: the device default when none is stored, else the
  // supported language of the stored code ("ko" when it is not).
  DefinitionLanguage definition() const;
  // The meaning language's code exactly as stored; none when none is.
  std::optional<QString> storedDefinitionCode() const;

  // The part of a code before the first "-"; the whole code when it has none.
  static QString baseCode(const QString& code);
  // A learning language as the API server and the practice records name
  // it: Chinese and Cantonese codes whole ("zh-Hant"), others their base.
  static QString serverCode(const QString& code);
  // The key by which two codes name the same language: lower case, Chinese
  // and Cantonese codes whole, others before the first "-", with Norwegian
  // Bokmål and Nynorsk both "no".
  static QString key(const QString& code);
  // Whether the language is written without spaces between words.
  static bool isUnspaced(const QString& code);
  // Words in a text: for unspaced languages its letters divided by 1.6,
  // else its pieces between white space.
  static int wordCount(const QString& text, const QString& language);
  // The pieces of a text between white space, empty pieces left out.
  static int spacedWordCount(const QString& text);

 private:
  const Defaults& defaults_;
};

}  // namespace dravin
