/*
 * Turns a word and two language codes into a web address. The entry point, destination, trims the
 * word, reduces both codes, tries the one site listed for the reader and falls to Wiktionary when
 * that site's function returns nothing. Each site function checks the word's code against constant
 * tables, escapes the word and passes a finished string to address, which parses it strictly. No
 * state is kept between calls.
 */
#include "core/api/DictionaryLink.h"

#include <string_view>

#include "core/language/LanguageNames.h"

namespace dravin {

namespace {

using Site = DictionaryLink::Site;

// Indexed by the numeric value of Site, so the order here must stay that of the enum; raw and
// fromRaw both depend on it.
constexpr std::string_view kSiteNames[] = {"naver", "weblio", "youdao", "cambridge", "wiktionary"};

constexpr std::string_view kUnreserved = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~";

// Naver: its own dictionaries of these languages, each on its own host.
struct Host {
  std::string_view language;
  std::string_view host;
};
constexpr Host kNaverOwnDictionaries[] = {
    {"en", "en.dict.naver.com"},
    {"ja", "ja.dict.naver.com"},
    {"zh", "zh.dict.naver.com"},
    {"ko", "ko.dict.naver.com"},
};
constexpr std::string_view kNaverMainHost = "dict.naver.com";
// Languages with a dictionary into Korean at /<code>kodict/ of the main host.
constexpr std::string_view kNaverKoreanDictionaries[] = {
    "ar", "cs", "da", "de", "es", "fr", "id", "it", "nl", "pl", "pt", "ro", "ru", "sv", "th", "tr", "uk", "vi",
};
constexpr std::string_view kNaverNorwegian[] = {"no", "nb"};

constexpr Host kWeblioHosts[] = {
    {"en", "ejje.weblio.jp"}, {"fr", "fjjf.weblio.jp"}, {"id", "njjn.weblio.jp"}, {"ja", "www.weblio.jp"},
    {"ko", "kjjk.weblio.jp"}, {"th", "tjjt.weblio.jp"}, {"vi", "vjjv.weblio.jp"}, {"zh", "cjjc.weblio.jp"},
};

constexpr std::string_view kYoudaoHost = "dict.youdao.com";
constexpr std::string_view kYoudaoLanguages[] = {"de", "en", "es", "fr", "ja", "ko", "pt", "ru", "zh"};

constexpr std::string_view kCambridgeHost = "dictionary.cambridge.org";

// Editions of Wiktionary used in their own language; everyone else reads
// the English one.
constexpr std::string_view kFullWiktionaries[] = {"en", "fr", "de", "ru"};

// Characters a fragment may hold besides the unreserved ones (RFC 3986).
constexpr char kFragmentSafe[] = "!$&'()*+,;=:@/?";

// The view borrows the array's bytes, so callers keep the array in a local variable for as long as
// the view is used.
std::string_view view(const QByteArray& bytes) { return {bytes.constData(), size_t(bytes.size())}; }

QString text(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

template <size_t N>
bool among(const std::string_view (&table)[N], const QString& code) {
  const QByteArray latin = code.toLatin1();
  for (std::string_view entry : table) {
    if (entry == view(latin)) return true;
  }
  return false;
}

template <size_t N>
std::optional<std::string_view> hostFor(const Host (&table)[N], const QString& code) {
  const QByteArray latin = code.toLatin1();
  for (const Host& h : table) {
    if (h.language == view(latin)) return h.host;
  }
  return std::nullopt;
}

// An https address from parts that are already encoded.
std::optional<QUrl> address(std::string_view host, const QString& pathAndQuery) {
  // The two-argument arg fills both markers in one pass. Chained calls would scan the inserted
  // text again and could take a digit escape of the word, such as %20, for a marker.
  const QUrl url = QUrl::fromEncoded(QStringLiteral("https://%1%2").arg(text(host), pathAndQuery).toUtf8(), QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  return url;
}

std::optional<QUrl> naver(const QString& lemma, const QString& code) {
  // The word sits behind the # and is therefore part of the fragment, not of a query in the URL
  // sense.
  const QString query = QStringLiteral("#/search?query=") + QString::fromLatin1(DictionaryLink::percentEncoded(lemma));
  if (auto host = hostFor(kNaverOwnDictionaries, code)) return address(*host, QStringLiteral("/") + query);
  if (among(kNaverNorwegian, code)) return address(kNaverMainHost, QStringLiteral("/nokodict/") + query);
  if (among(kNaverKoreanDictionaries, code)) {
    // The code is filled in before the query is joined, so arg never scans the word's escapes. For
    // a German word, "de" gives /dekodict/ on the main host.
    return address(kNaverMainHost, QStringLiteral("/%1kodict/").arg(code) + query);
  }
  return std::nullopt;
}

std::optional<QUrl> weblio(const QString& lemma, const QString& code) {
  const auto host = hostFor(kWeblioHosts, code);
  if (!host) return std::nullopt;
  // The word is a path segment here. A slash in it is escaped as %2F, so it cannot split the path
  // in two.
  return address(*host, QStringLiteral("/content/") + QString::fromLatin1(DictionaryLink::percentEncoded(lemma)));
}

std::optional<QUrl> youdao(const QString& lemma, const QString& code) {
  if (!among(kYoudaoLanguages, code)) return std::nullopt;
  // An & or = in the word arrives as %26 or %3D and so cannot end the word parameter early or
  // start another one.
  return address(kYoudaoHost, QStringLiteral("/result?word=%1&lang=%2")
                                  .arg(QString::fromLatin1(DictionaryLink::percentEncoded(lemma)), code));
}

std::optional<QUrl> cambridge(const QString& lemma, const QString& code) {
  // Only English words have a page here; for any other language the empty result sends destination
  // on to Wiktionary.
  if (code != QLatin1String("en")) return std::nullopt;
  return address(kCambridgeHost, QStringLiteral("/zht/search/direct/?datasetsearch=english-chinese-traditional&q=") +
                                     QString::fromLatin1(DictionaryLink::percentEncoded(lemma)));
}

// The English edition's section of the word's language.
std::optional<QString> englishSection(const QString& code) {
  // These codes are settled before the name lookup because they share a section with a wider
  // language: both zh and yue lead to Chinese.
  if (code == QLatin1String("zh") || code == QLatin1String("yue")) return QStringLiteral("Chinese");
  if (code == QLatin1String("ars")) return QStringLiteral("Arabic");
  auto name = LanguageNames::ofLanguage(code, LanguageNames::english());
  // Without a name the link still works; wiktionary then leaves the fragment out and the page
  // opens at its top.
  if (!name) return std::nullopt;
  name->replace(QLatin1Char(' '), QLatin1Char('_'));
  return name;
}

std::optional<QUrl> wiktionary(const QString& lemma, const QString& code, const QString& reader) {
  // Here reader is a base code, so a Chinese reader arrives as "zh", is not in the table and gets
  // the English edition.
  const QString edition = among(kFullWiktionaries, reader) ? reader : QStringLiteral("en");
  QString path = QStringLiteral("/w/index.php?search=") + QString::fromLatin1(DictionaryLink::percentEncoded(lemma));
  // The section names are English, so a fragment is added only for the English edition.
  if (edition == QLatin1String("en")) {
    if (auto section = englishSection(code)) {
      path += QLatin1Char('#') + QString::fromLatin1(QUrl::toPercentEncoding(*section, kFragmentSafe));
    }
  }
  const QByteArray host = (edition + QStringLiteral(".wiktionary.org")).toLatin1();
  return address(view(host), path);
}

}  // namespace

QString DictionaryLink::raw(Site site) { return text(kSiteNames[static_cast<size_t>(site)]); }

std::optional<DictionaryLink::Site> DictionaryLink::fromRaw(const QString& raw) {
  for (size_t i = 0; i < std::size(kSiteNames); ++i) {
    // The match is exact and case-sensitive: "naver" is found, "Naver" is not.
    if (text(kSiteNames[i]) == raw) return static_cast<Site>(i);
  }
  return std::nullopt;
}

QByteArray DictionaryLink::percentEncoded(const QString& lemma) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  QByteArray out;
  for (const char byte : lemma.toUtf8()) {
    // Unsigned, since a byte of 0x80 or more in a signed char would be negative and b >> 4 would
    // then index before kHex.
    const auto b = static_cast<unsigned char>(byte);
    if (kUnreserved.find(static_cast<char>(b)) != std::string_view::npos) {
      out += static_cast<char>(b);
    } else {
      // Bytes of a multi-byte character are never in the unreserved set, so each gets its own
      // escape: é is C3 A9 in UTF-8 and becomes %C3%A9.
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
  return out;
}

QString DictionaryLink::baseCode(const QString& code) {
  const QStringList pieces = code.split(QLatin1Char('-'), Qt::SkipEmptyParts);
  // An empty code, or one made only of hyphens, has no pieces and is returned as it is, since
  // first() needs a non-empty list. "zh-Hant" gives "zh".
  return (pieces.isEmpty() ? code : pieces.first()).toLower();
}

QString DictionaryLink::readerCode(const QString& code) {
  const QString lower = code.toLower();
  const QString base = baseCode(lower);
  if (base != QLatin1String("zh")) return base;
  // The marks are looked for anywhere in the lower-cased code: "zh-TW" contains "tw" and gives
  // "zh-hant", while "zh" and "zh-CN" contain none and give "zh-hans".
  for (const char* mark : {"hant", "tw", "hk", "mo"}) {
    if (lower.contains(QLatin1String(mark))) return QStringLiteral("zh-hant");
  }
  return QStringLiteral("zh-hans");
}

std::optional<DictionaryLink::Destination> DictionaryLink::destination(const QString& lemma, const QString& language,
                                                                       const QString& readerLanguage) {
  const QString word = lemma.trimmed();
  if (word.isEmpty()) return std::nullopt;
  const QString code = baseCode(language);
  const QString reader = readerCode(readerLanguage);

  struct Preferred {
    const char* reader;
    Site site;
    std::optional<QUrl> (*page)(const QString&, const QString&);
  };
  static const Preferred kPreferred[] = {
      {"ko", Site::Naver, naver},
      {"ja", Site::Weblio, weblio},
      {"zh-hans", Site::Youdao, youdao},
      {"zh-hant", Site::Cambridge, cambridge},
  };
  for (const Preferred& p : kPreferred) {
    if (reader != QLatin1String(p.reader)) continue;
    // The site may still decline the word's language. For a Korean reader, "la" is in none of the
    // Naver tables, so the loop ends and Wiktionary is tried.
    if (auto url = p.page(word, code)) return Destination{p.site, *url};
    break;
  }
  // The reader's code is reduced again because "zh-hant" and "zh-hans" are not edition names.
  if (auto url = wiktionary(word, code, baseCode(reader))) return Destination{Site::Wiktionary, *url};
  return std::nullopt;
}

}  // namespace dravin
