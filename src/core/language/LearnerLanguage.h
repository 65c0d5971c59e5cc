#pragma once

#include <QString>

#include "core/language/CaptureLanguage.h"
#include "core/language/DefinitionLanguage.h"

namespace dravin {

// The learner's two languages as chosen, and the rules by which language
// codes are compared and texts measured. Keeps nothing: both choices are
// read from the defaults at every use, so a new choice holds everywhere at
// the next read.
class LearnerLanguage {
 public:
  static constexpr const char* kCaptureKey = "dravin.captureLanguage";
  static constexpr const char* kDefinitionKey = "dravin.definitionLanguage";

  // The learning language: "en-US" when none is stored, else the supported
  // language of the stored code (the first supported when it is not).
  static CaptureLanguage capture();
  // The meaning language: the device default when none is stored, else the
  // supported language of the stored code ("ko" when it is not).
  static DefinitionLanguage definition();

  // The part of a code before the first "-"; the whole code when it has none.
  static QString baseCode(const QString& code);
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
};

}  // namespace dravin
