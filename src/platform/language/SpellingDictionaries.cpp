/*
 * Turns a language code into a pair of Hunspell files and checks or analyses words with them.
 * forLanguage asks its cache, otherwise lets find search the folders, and stores the outcome by
 * code and by path. The Dictionary it returns holds only a path at first: accepts and analyses
 * call ready, which loads the files, before they lock `use` and reach Hunspell. Words go in
 * through encode, in the dictionary's own encoding; analyses returns raw bytes in that encoding,
 * for decode to turn back. Both conversions rely on ready having set `encoding`.
 */
#include "platform/language/SpellingDictionaries.h"

#include <hunspell/hunspell.hxx>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace dravin {

namespace {

// Languages the system ships no spelling dictionary of, served by one of a
// language written alike: Malay and Indonesian share one standard spelling
// and most of their words; Norwegian as CLD2 names it ("no") is written in
// Bokmål far more often than in Nynorsk.
struct Relative {
  const char* language;
  const char* servedBy;
};
constexpr Relative kRelatives[] = {
    {"ms", "id"},
    {"no", "nb"},
};

}  // namespace

SpellingDictionaries::Dictionary::Dictionary(QString p) : path(std::move(p)) {}

// Defaulted here, where Hunspell is a complete type: the header only declares it, and unique_ptr
// needs the full class to delete it.
SpellingDictionaries::Dictionary::~Dictionary() = default;

bool SpellingDictionaries::Dictionary::ready() {
  // Missing files also use up the flag, so later calls return false without looking at the disk
  // again.
  std::call_once(loaded, [this] {
    const QByteArray aff = QFile::encodeName(path + QStringLiteral(".aff"));
    const QByteArray dic = QFile::encodeName(path + QStringLiteral(".dic"));
    if (!QFileInfo::exists(QString::fromLocal8Bit(aff)) || !QFileInfo::exists(QString::fromLocal8Bit(dic))) return;
    hunspell = std::make_unique<Hunspell>(aff.constData(), dic.constData());
    encoding = hunspell->get_dict_encoding();
  });
  return hunspell != nullptr;
}

bool SpellingDictionaries::Dictionary::isUtf8() const {
  return encoding == "UTF-8" || encoding == "utf-8" || encoding == "UTF8";
}

std::string SpellingDictionaries::Dictionary::encode(const QString& text) const {
  if (isUtf8()) return text.toStdString();
  // Borrows the QString's buffer without copying (false: not taken as null-terminated), so `text`
  // must outlive `u`.
  const icu::UnicodeString u(false, reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
  // With no target buffer, extract only reports the byte count, which sizes the string for the
  // second call.
  const int32_t needed = u.extract(0, u.length(), nullptr, 0, encoding.c_str());
  std::string out(size_t(needed), '\0');
  u.extract(0, u.length(), out.data(), uint32_t(out.size()), encoding.c_str());
  return out;
}

QString SpellingDictionaries::Dictionary::decode(const std::string& bytes) const {
  if (isUtf8()) return QString::fromStdString(bytes);
  const icu::UnicodeString u(bytes.data(), int32_t(bytes.size()), encoding.c_str());
  return QString(reinterpret_cast<const QChar*>(u.getBuffer()), u.length());
}

bool SpellingDictionaries::Dictionary::accepts(const QString& word) {
  if (word.isEmpty() || !ready()) return false;
  std::lock_guard lock(use);
  return hunspell->spell(encode(word));
}

std::vector<std::string> SpellingDictionaries::Dictionary::analyses(const QString& word) {
  if (!ready()) return {};
  std::lock_guard lock(use);
  return hunspell->analyze(encode(word));
}

SpellingDictionaries::SpellingDictionaries(QStringList folders) : folders_(std::move(folders)) {}

QStringList SpellingDictionaries::defaultFolders() {
  QStringList folders;
  for (const QString& f : qEnvironmentVariable("DICPATH").split(QLatin1Char(':'), Qt::SkipEmptyParts)) folders << f;
  folders << QStringLiteral("/usr/share/hunspell") << QStringLiteral("/usr/share/myspell/dicts")
          << QStringLiteral("/usr/share/myspell");
  return folders;
}

std::optional<QString> SpellingDictionaries::find(const QString& language) const {
  if (language.isEmpty()) return std::nullopt;
  // File names join language and region with "_" ("en_US").
  QString name = language;
  name.replace(QLatin1Char('-'), QLatin1Char('_'));
  QStringList candidates{name};
  if (!name.contains(QLatin1Char('_'))) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale likely = icu::Locale::forLanguageTag(language.toStdString(), status);
    // ICU calls do nothing when handed a failed status, so the parse's result is cleared before
    // the next call.
    status = U_ZERO_ERROR;
    likely.addLikelySubtags(status);
    if (U_SUCCESS(status) && likely.getCountry()[0] != '\0') {
      candidates << name + QLatin1Char('_') + QString::fromLatin1(likely.getCountry());
    }
  }
  // Folders take precedence over candidates: for "pt", a pt_BR in the first folder wins over a
  // plain pt in the second.
  for (const QString& folder : folders_) {
    for (const QString& candidate : candidates) {
      const QString path = QDir(folder).filePath(candidate);
      if (QFileInfo::exists(path + QStringLiteral(".dic")) && QFileInfo::exists(path + QStringLiteral(".aff"))) {
        return path;
      }
    }
  }
  // A code with a region gets no substitute: "en-NZ" without en_NZ files ends here, even if en_US
  // is present.
  if (name.contains(QLatin1Char('_'))) return std::nullopt;
  for (const QString& folder : folders_) {
    QStringList regional = QDir(folder).entryList({name + QStringLiteral("_*.dic")}, QDir::Files, QDir::Name);
    for (const QString& file : regional) {
      // Dropping the four characters of ".dic" leaves the extensionless path Dictionary expects:
      // "de_AT.dic" gives "de_AT".
      const QString path = QDir(folder).filePath(file.chopped(4));
      if (QFileInfo::exists(path + QStringLiteral(".aff"))) return path;
    }
  }
  for (const Relative& relative : kRelatives) {
    // The relative gets the whole search, regional files included. The recursion ends there, as no
    // servedBy code is itself a `language` in the table.
    if (name == QLatin1String(relative.language)) return find(QLatin1String(relative.servedBy));
  }
  return std::nullopt;
}

std::shared_ptr<SpellingDictionaries::Dictionary> SpellingDictionaries::forLanguage(const QString& language) const {
  {
    std::lock_guard lock(mutex_);
    const auto it = byLanguage_.constFind(language);
    if (it != byLanguage_.constEnd()) return it.value();
  }
  // Looking through the folders needs no lock; two threads asking for the
  // same new language both look, and the first to store wins.
  const std::optional<QString> path = find(language);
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
  // A null result is stored too, so an unserved language is not searched for again, and files
  // installed later go unnoticed by this object.
  byLanguage_.insert(language, dictionary);
  return dictionary;
}

}  // namespace dravin
