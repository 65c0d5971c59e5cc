#pragma once

#include <QHash>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class Hunspell;

namespace dravin {

// The system's Hunspell spelling dictionaries (in /usr/share/hunspell), found
// by language code and loaded once, on first use.
//
// A language is served by the dictionary named after its code ("en-US" by
// en_US); a bare language code by its own dictionary, else by the one of the
// region where the language is most spoken (ICU's likely subtags: "en" by
// en_US, "pt" by pt_BR), else by the first of its regional ones, else, for a
// language the system ships no dictionary of, by a relative's written alike
// ("ms" by Indonesian's).
//
// Safe to use from any thread: the cache sits behind a std::mutex, and each
// dictionary behind its own, since Hunspell keeps state while it analyses.
class SpellingDictionaries {
 public:
  // One dictionary file. `use` must be held while `hunspell` works.
  struct Dictionary {
    explicit Dictionary(QString p);
    ~Dictionary();

    QString path;
    std::once_flag loaded;
    std::unique_ptr<Hunspell> hunspell;  // null when the files could not be read
    std::string encoding;                // of the dictionary's words
    std::mutex use;

    // Loads the files on first use; false when they cannot be read.
    bool ready();
    std::string encode(const QString& text) const;
    QString decode(const std::string& bytes) const;
    // Whether the dictionary accepts the word as it is written.
    bool accepts(const QString& word);
    // Hunspell's analyses of the word as it is written (the stems reached
    // and the affix rules taken); none when the files cannot be read.
    std::vector<std::string> analyses(const QString& word);

   private:
    bool isUtf8() const;
  };

  // Dictionaries are looked for in `folders`, in order.
  explicit SpellingDictionaries(QStringList folders = defaultFolders());

  // The dictionary that serves a language, or nullptr.
  std::shared_ptr<Dictionary> forLanguage(const QString& language) const;

  // $DICPATH's folders, then the system's.
  static QStringList defaultFolders();

 private:
  std::optional<QString> find(const QString& language) const;

  QStringList folders_;
  mutable std::mutex mutex_;
  // By language code as asked (nullptr: no dictionary), and by file, so that
  // "en" and "en-US" share one loaded dictionary.
  mutable QHash<QString, std::shared_ptr<Dictionary>> byLanguage_;
  mutable QHash<QString, std::shared_ptr<Dictionary>> byPath_;
};

}  // namespace dravin
