#include "platform/language/HunspellLemmaTagger.h"

#include <hunspell/hunspell.hxx>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/language/IrregularForms.h"

namespace dravin {

struct HunspellLemmaTagger::Dictionary {
  explicit Dictionary(QString p) : path(std::move(p)) {}

  QString path;
  std::once_flag loaded;
  std::unique_ptr<Hunspell> hunspell;  // null when the files could not be read
  std::string encoding;                // of the dictionary's words
  std::mutex use;

  void load() {
    const QByteArray aff = QFile::encodeName(path + QStringLiteral(".aff"));
    const QByteArray dic = QFile::encodeName(path + QStringLiteral(".dic"));
    if (!QFileInfo::exists(QString::fromLocal8Bit(aff)) || !QFileInfo::exists(QString::fromLocal8Bit(dic))) return;
    hunspell = std::make_unique<Hunspell>(aff.constData(), dic.constData());
    encoding = hunspell->get_dict_encoding();
  }

  bool isUtf8() const { return encoding == "UTF-8" || encoding == "utf-8" || encoding == "UTF8"; }

  std::string encode(const QString& text) const {
    if (isUtf8()) return text.toStdString();
    const icu::UnicodeString u(false, reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
    const int32_t needed = u.extract(0, u.length(), nullptr, 0, encoding.c_str());
    std::string out(size_t(needed), '\0');
    u.extract(0, u.length(), out.data(), uint32_t(out.size()), encoding.c_str());
    return out;
  }

  QString decode(const std::string& bytes) const {
    if (isUtf8()) return QString::fromStdString(bytes);
    const icu::UnicodeString u(bytes.data(), int32_t(bytes.size()), encoding.c_str());
    return QString(reinterpret_cast<const QChar*>(u.getBuffer()), u.length());
  }
};

namespace {

// One reading of a word by Hunspell: the stem it reached, and whether it got
// there by an affix rule (an "fl:" field) or found the word as it stands.
struct Analysis {
  std::string stem;
  bool byAffix = false;
};

Analysis parse(const std::string& analysis) {
  Analysis out;
  size_t i = 0;
  while (i < analysis.size()) {
    while (i < analysis.size() && analysis[i] == ' ') ++i;
    size_t end = analysis.find(' ', i);
    if (end == std::string::npos) end = analysis.size();
    const std::string_view field(analysis.data() + i, end - i);
    if (field.starts_with("st:") && out.stem.empty()) out.stem = std::string(field.substr(3));
    if (field.starts_with("fl:")) out.byAffix = true;
    i = end;
  }
  return out;
}

bool startsUpper(const QString& s) { return !s.isEmpty() && s.at(0).isUpper(); }

QString baseCode(const QString& language) {
  const qsizetype dash = language.indexOf(QLatin1Char('-'));
  return (dash < 0 ? language : language.left(dash)).toLower();
}

}  // namespace

HunspellLemmaTagger::HunspellLemmaTagger(QStringList folders) : folders_(std::move(folders)) {}

HunspellLemmaTagger::~HunspellLemmaTagger() = default;

QStringList HunspellLemmaTagger::defaultFolders() {
  QStringList folders;
  for (const QString& f : qEnvironmentVariable("DICPATH").split(QLatin1Char(':'), Qt::SkipEmptyParts)) folders << f;
  folders << QStringLiteral("/usr/share/hunspell") << QStringLiteral("/usr/share/myspell/dicts")
          << QStringLiteral("/usr/share/myspell");
  return folders;
}

std::optional<QString> HunspellLemmaTagger::findDictionary(const QString& language) const {
  if (language.isEmpty()) return std::nullopt;
  // File names join language and region with "_" ("en_US").
  QString name = language;
  name.replace(QLatin1Char('-'), QLatin1Char('_'));
  QStringList candidates{name};
  if (!name.contains(QLatin1Char('_'))) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale likely = icu::Locale::forLanguageTag(language.toStdString(), status);
    status = U_ZERO_ERROR;
    likely.addLikelySubtags(status);
    if (U_SUCCESS(status) && likely.getCountry()[0] != '\0') {
      candidates << name + QLatin1Char('_') + QString::fromLatin1(likely.getCountry());
    }
  }
  for (const QString& folder : folders_) {
    for (const QString& candidate : candidates) {
      const QString path = QDir(folder).filePath(candidate);
      if (QFileInfo::exists(path + QStringLiteral(".dic")) && QFileInfo::exists(path + QStringLiteral(".aff"))) {
        return path;
      }
    }
  }
  if (name.contains(QLatin1Char('_'))) return std::nullopt;
  for (const QString& folder : folders_) {
    QStringList regional = QDir(folder).entryList({name + QStringLiteral("_*.dic")}, QDir::Files, QDir::Name);
    for (const QString& file : regional) {
      const QString path = QDir(folder).filePath(file.chopped(4));
      if (QFileInfo::exists(path + QStringLiteral(".aff"))) return path;
    }
  }
  return std::nullopt;
}

std::shared_ptr<HunspellLemmaTagger::Dictionary> HunspellLemmaTagger::dictionaryFor(const QString& language) const {
  {
    std::lock_guard lock(mutex_);
    const auto it = byLanguage_.constFind(language);
    if (it != byLanguage_.constEnd()) return it.value();
  }
  // Looking through the folders needs no lock; two threads asking for the
  // same new language both look, and the first to store wins.
  const std::optional<QString> path = findDictionary(language);
  std::lock_guard lock(mutex_);
  const auto known = byLanguage_.constFind(language);
  if (known != byLanguage_.constEnd()) return known.value();
  std::shared_ptr<Dictionary> dictionary;
  if (path) {
    dictionary = byPath_.value(*path);
    if (!dictionary) {
      dictionary = std::make_shared<Dictionary>(*path);
      byPath_.insert(*path, dictionary);
    }
  }
  byLanguage_.insert(language, dictionary);
  return dictionary;
}

std::optional<QString> HunspellLemmaTagger::dictionaryPath(const QString& language) const {
  const auto dictionary = dictionaryFor(language);
  if (!dictionary) return std::nullopt;
  return dictionary->path;
}

bool HunspellLemmaTagger::offersLemmas(const QString& language) const { return dictionaryFor(language) != nullptr; }

std::optional<QString> HunspellLemmaTagger::lemma(const QString& word, const QString& language) const {
  if (word.isEmpty()) return std::nullopt;
  const std::shared_ptr<Dictionary> dictionary = dictionaryFor(language);
  if (!dictionary) return std::nullopt;
  if (auto irregular = IrregularForms::lemma(baseCode(language), word)) return irregular;

  std::call_once(dictionary->loaded, [&] { dictionary->load(); });
  if (!dictionary->hunspell) return std::nullopt;

  std::vector<std::string> analyses;
  std::vector<std::string> stems;
  {
    std::lock_guard lock(dictionary->use);
    const std::string encoded = dictionary->encode(word);
    analyses = dictionary->hunspell->analyze(encoded);
    if (analyses.empty()) stems = dictionary->hunspell->stem(encoded);
  }

  std::vector<Analysis> readings;
  for (const std::string& a : analyses) {
    Analysis r = parse(a);
    if (!r.stem.empty()) readings.push_back(std::move(r));
  }
  for (const std::string& s : stems) readings.push_back({s, true});
  if (readings.empty()) return std::nullopt;

  // A word the dictionary lists as it stands is its own lemma: "mesa" stays
  // a table rather than becoming the verb "mesar". Of two such entries the
  // one written like the word wins ("I" over "i").
  const QString folded = word.toCaseFolded();
  std::optional<QString> asListed;
  for (const Analysis& r : readings) {
    if (r.byAffix) continue;
    const QString stem = dictionary->decode(r.stem);
    if (stem == word) return stem;
    if (!asListed && stem.toCaseFolded() == folded) asListed = stem;
  }
  if (asListed) return asListed;

  // Otherwise a stem the affix rules reached, preferring one that begins in
  // the word's case: German nouns keep their capital ("Häuser" gives "Haus").
  std::vector<QString> derived;
  for (const Analysis& r : readings) {
    const QString stem = dictionary->decode(r.stem);
    if (stem.toCaseFolded() != folded) derived.push_back(stem);
  }
  if (derived.empty()) return dictionary->decode(readings.front().stem);
  const auto sameCase = std::find_if(derived.begin(), derived.end(),
                                     [&](const QString& s) { return startsUpper(s) == startsUpper(word); });
  return sameCase != derived.end() ? *sameCase : derived.front();
}

}  // namespace dravin
