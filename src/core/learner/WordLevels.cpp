/*
 * Turns a word-list text into a hash from lower-cased headword to its level, then answers which
 * headword a token of running text stands for. Loading reads the whole file, hands its text to the
 * constructor and rejects a list that came out empty. Lookups leave the table unchanged: find()
 * normalizes the token and probes exact() with one candidate after another, and the first listed
 * candidate wins.
 */
#include "core/learner/WordLevels.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace dravin {
namespace {

// Regular English inflections, tried in order: the ending and what replaces it.
struct Inflection {
  const char* ending;
  const char* base;
};
// Longer endings stand before the shorter ones they contain, so "cities" is tried as "city" before
// "citi" or "citie".
constexpr Inflection kInflections[] = {
    {"ies", "y"}, {"ied", "y"}, {"es", ""}, {"s", ""}, {"ed", ""}, {"ed", "e"}, {"ing", ""}, {"ing", "e"},
};

bool isDoubledConsonant(const QString& stem) {
  if (stem.size() < 3) return false;
  const QChar last = stem.back();
  return last == stem[stem.size() - 2] && QStringLiteral("aeiou").indexOf(last) < 0;
}

const QRegularExpression kSeparator(QStringLiteral("[,\\t]"));

}  // namespace

WordLevels::WordLevels(const QString& text) {
  for (const QString& rawLine : text.split(QLatin1Char('\n'))) {
    const QStringList columns = rawLine.trimmed().split(kSeparator);
    if (columns.size() < 2) continue;
    const auto level = cefrLevelFromAny(columns.back().trimmed());
    if (!level) continue;
    for (const QString& spelling : columns.front().split(QLatin1Char('/'))) {
      const QString headword = spelling.trimmed().toLower();
      if (headword.isEmpty()) continue;
      const auto known = levels_.constFind(headword);
      if (known == levels_.constEnd() || *level < *known) levels_.insert(headword, *level);
    }
  }
}

std::optional<WordLevels> WordLevels::load(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("cannot read the word-level list %1: %2").arg(path, file.errorString());
    return std::nullopt;
  }
  WordLevels levels(QString::fromUtf8(file.readAll()));
  if (levels.isEmpty()) {
    if (error) *error = QStringLiteral("the word-level list %1 holds no entry").arg(path);
    return std::nullopt;
  }
  return levels;
}

std::optional<WordLevels::Entry> WordLevels::exact(const QString& word) const {
  const auto found = levels_.constFind(word);
  if (found == levels_.constEnd()) return std::nullopt;
  return Entry{word, *found};
}

std::optional<WordLevels::Entry> WordLevels::find(const QString& token) const {
  QString word = token.trimmed().toLower();
  // A typographic apostrophe becomes the plain one, so the possessive test below can match it.
  word.replace(QChar(0x2019), QLatin1Char('\''));
  if (word.isEmpty()) return std::nullopt;
  if (auto entry = exact(word)) return entry;
  if (word.endsWith(QLatin1String("'s"))) {
    word.chop(2);
    if (auto entry = exact(word)) return entry;
  }
  for (const Inflection& inflection : kInflections) {
    const QLatin1String ending(inflection.ending);
    // At least two letters must remain before the ending, so "red" is not cut to "r".
    if (!word.endsWith(ending) || word.size() <= ending.size() + 1) continue;
    const QString stem = word.left(word.size() - ending.size());
    if (auto entry = exact(stem + QLatin1String(inflection.base))) return entry;
    // Only an ending dropped without a replacement can leave a doubled consonant to undo:
    // "stopped" gives "stopp", then "stop". The doubled form is tried first, which keeps "falling"
    // at "fall" when that is listed.
    if (*inflection.base == '\0' && isDoubledConsonant(stem)) {
      if (auto entry = exact(stem.chopped(1))) return entry;
    }
  }
  return std::nullopt;
}

}  // namespace dravin
