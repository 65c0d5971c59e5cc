#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace dravin {

// The outside dictionary page for a saved word, chosen by the language the
// learner reads meanings in: Korean readers go to Naver's bilingual
// dictionaries, Japanese readers to Weblio, simplified-Chinese readers to
// Youdao, traditional-Chinese readers to Cambridge's English–Chinese
// (traditional) dictionary, everybody else, and every word the preferred
// site cannot serve, to Wiktionary. Builds addresses only; fetches nothing.
class DictionaryLink {
 public:
  enum class Site { Naver, Weblio, Youdao, Cambridge, Wiktionary };

  struct Destination {
    Site site = Site::Wiktionary;
    QUrl url;
    const QUrl& id() const { return url; }
    bool operator==(const Destination&) const = default;
  };

  // The page for `lemma`, a word of `language` ("en", "zh-Hant"), for a
  // learner who reads meanings in `readerLanguage`; nothing for a blank lemma.
  static std::optional<Destination> destination(const QString& lemma, const QString& language,
                                                const QString& readerLanguage);

  static QString raw(Site site);
  static std::optional<Site> fromRaw(const QString& raw);

  // The lemma with every character outside RFC 3986's unreserved set as
  // %XX escapes of its UTF-8 bytes (upper-case hexadecimal).
  static QByteArray percentEncoded(const QString& lemma);
  // The first piece of a code between "-"s, lower-cased.
  static QString baseCode(const QString& code);
  // A reader's code: its base code, except that Chinese readers are
  // "zh-hant" (traditional script, Taiwan, Hong Kong, Macau) or "zh-hans".
  static QString readerCode(const QString& code);
};

}  // namespace dravin
