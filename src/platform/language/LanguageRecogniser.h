#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace dravin {

// Tells which language a text is written in. Languages are named by their
// recogniser codes: ISO 639 codes ("en", "de", "ko"), with Chinese split by
// script into "zh-Hans" and "zh-Hant".
class LanguageRecogniser {
 public:
  struct Hypothesis {
    QString language;
    double probability = 0;  // 0 to 1
    bool operator==(const Hypothesis&) const = default;
  };

  // An allowed language with the prior weight it starts from.
  struct Hint {
    QString language;
    double weight = 0;
  };

  virtual ~LanguageRecogniser() = default;

  // The single most likely language of the whole text, from every language
  // the recogniser knows; nothing when the text gives no answer.
  virtual std::optional<Hypothesis> dominantLanguage(const QString& text) const = 0;

  // The most likely of the allowed languages only, each starting from its
  // hint weight; nothing when the text speaks for none of them.
  virtual std::optional<Hypothesis> dominantLanguage(const QString& text, const std::vector<Hint>& allowed) const = 0;
};

}  // namespace dravin
