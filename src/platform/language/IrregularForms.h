#pragma once

#include <QString>

#include <cstddef>
#include <optional>

namespace dravin {

// Forms whose lemma no affix rule of a spelling dictionary derives: strong
// verbs, suppletive forms and irregular plurals of the languages whose
// dictionaries we install (English, German, Spanish, French), and German
// function words, which its dictionary reaches only through other words
// ("das" by "da", "wenn" by "wen"; "eine" is a form of "ein"). Forms that are
// also words of another kind or of their own ("saw", "left", "led",
// "better", "thought", "people", "vino", "hecho", "fait", "est", "été") are left out, so that the
// dictionary keeps them as they are.
class IrregularForms {
 public:
  // The lemma of `form` (any case) in the language with base code `language`
  // ("en", "de", "es", "fr"), or nothing when the table does not list it.
  static std::optional<QString> lemma(const QString& language, const QString& form);
  // How many forms the table lists.
  static std::size_t size();
};

}  // namespace dravin
