#pragma once

#include <QHash>
#include <QStringList>

#include <memory>
#include <mutex>

#include "platform/language/LemmaTagger.h"

namespace dravin {

// Lemmas from Hunspell spelling dictionaries (the system's, in
// /usr/share/hunspell), with our table of irregular forms in front of them:
// the dictionaries strip affixes ("hablaba" gives "hablar") but know nothing
// of strong verbs or suppletive forms ("went", "ging", "fui").
//
// A language is served by the dictionary named after its code ("en-US" by
// en_US); a bare language code by its own dictionary, else by the one of the
// region where the language is most spoken (ICU's likely subtags: "en" by
// en_US, "pt" by pt_BR), else by the first of its regional ones.
//
// Each dictionary is loaded once, on first use, and kept for the life of the
// tagger; loading takes a tenth of a second, a lemma a few microseconds.
// Safe to use from any thread: the cache sits behind a std::mutex, and each
// dictionary behind its own, since Hunspell keeps state while it analyses.
class HunspellLemmaTagger : public LemmaTagger {
 public:
  // Dictionaries are looked for in `folders`, in order.
  explicit HunspellLemmaTagger(QStringList folders = defaultFolders());
  ~HunspellLemmaTagger() override;

  bool offersLemmas(const QString& language) const override;
  std::optional<QString> lemma(const QString& word, const QString& language) const override;

  // The dictionary that serves a language (its path without ".dic"), or nothing.
  std::optional<QString> dictionaryPath(const QString& language) const;

  // $DICPATH's folders, then the system's.
  static QStringList defaultFolders();

 private:
  struct Dictionary;
  std::shared_ptr<Dictionary> dictionaryFor(const QString& language) const;
  std::optional<QString> findDictionary(const QString& language) const;

  QStringList folders_;
  mutable std::mutex mutex_;
  // By language code as asked (nullptr: no dictionary), and by file, so that
  // "en" and "en-US" share one loaded dictionary.
  mutable QHash<QString, std::shared_ptr<Dictionary>> byLanguage_;
  mutable QHash<QString, std::shared_ptr<Dictionary>> byPath_;
};

}  // namespace dravin
