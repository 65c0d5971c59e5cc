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
    // Of a choice among allowed languages that all have spelling
    // dictionaries: whether the text's words spoke for no language more than
    // another (every dictionary accepted them alike, or none did), so that
    // the answer rests on the recogniser's reading and the weights alone.
    bool wordsTie = false;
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

  // Whether the language's spelling dictionary accepts at least `share` of
  // the text's words (its first few); false when the language has none or
  // the text has no words.
  virtual bool holdsWords(const QString& text, const QString& language, double share) const = 0;

  // Whether most of the text's letters can be written in the language (a
  // text without letters fits every language).
  virtual bool fits(const QString& text, const QString& language) const = 0;
  // Whether the recogniser tells the two languages apart only unreliably
  // (close relatives written alike, such as Danish and Norwegian).
  virtual bool confuses(const QString& language, const QString& other) const = 0;
};

}  // namespace dravin
