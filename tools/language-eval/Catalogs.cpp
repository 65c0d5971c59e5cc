/*
 * Draws plain texts of one language, or their English originals, from the compiled gettext
 * catalogs installed on this machine. For each domain in turn the binary file is decoded into
 * pairs of original and translation, pairs left in English are dropped, and what remains is
 * stripped of program syntax and kept once. A catalog that is missing or has another magic number
 * yields no messages, so the walk simply goes on to the next domain.
 */
#include "Catalogs.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstring>

namespace dravin::eval {

namespace {

// Reads past either end give 0 rather than fail. The bytes are copied because the offset need not
// be aligned; swapping turns 0x12345678 into 0x78563412.
quint32 word32(const QByteArray& data, qsizetype at, bool swapped) {
  if (at < 0 || at + 4 > data.size()) return 0;
  quint32 v;
  std::memcpy(&v, data.constData() + at, 4);
  if (swapped) v = (v >> 24) | ((v >> 8) & 0xff00) | ((v << 8) & 0xff0000) | (v << 24);
  return v;
}

// A table holds eight bytes an entry, the length and then the offset of its string: entry 3 of a
// table at 28 has them at 52 and 56. A string that would run past the data comes back empty, and
// readCatalog drops it.
QString stringAt(const QByteArray& data, quint32 table, quint32 index, bool swapped) {
  const quint32 length = word32(data, qsizetype(table) + 8 * qsizetype(index), swapped);
  const quint32 offset = word32(data, qsizetype(table) + 8 * qsizetype(index) + 4, swapped);
  if (qsizetype(offset) + qsizetype(length) > data.size()) return {};
  const QByteArray bytes = data.mid(offset, length);
  // Plural forms follow the first one after a NUL; a context precedes EOT.
  QByteArray first = bytes.left(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0'));
  const qsizetype context = first.indexOf('\x04');
  if (context >= 0) first = first.mid(context + 1);
  return QString::fromUtf8(first);
}

QStringList foldedWords(const QString& text) {
  QStringList words = wordsIn(text);
  for (QString& w : words) w = w.toCaseFolded();
  return words;
}

}  // namespace

QStringList wordsIn(const QString& text) {
  // An apostrophe counts only between letters: "users' files" gives "users" and "files", while
  // "don't" stays whole.
  static const QRegularExpression word(QStringLiteral("\\p{L}+(?:['’]\\p{L}+)*"),
                                       QRegularExpression::UseUnicodePropertiesOption);
  QStringList out;
  for (auto it = word.globalMatch(text); it.hasNext();) out << it.next().captured();
  return out;
}

bool onlyWordsOf(const QString& translation, const QString& original) {
  const QStringList words = foldedWords(translation);
  // Without this, all_of would call a translation that has no words a copy of its original.
  if (words.isEmpty()) return false;
  const QStringList originalWords = foldedWords(original);
  return std::all_of(words.begin(), words.end(), [&](const QString& w) { return originalWords.contains(w); });
}

std::vector<Message> readCatalog(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  const quint32 magic = word32(data, 0, false);
  bool swapped = false;
  // The magic number with its bytes reversed: the catalog was written in the other byte order, so
  // the numbers read from here on are swapped.
  if (magic == 0xde120495) swapped = true;
  else if (magic != 0x950412de) return {};
  const quint32 count = word32(data, 8, swapped);
  const quint32 originals = word32(data, 12, swapped);
  const quint32 translations = word32(data, 16, swapped);
  std::vector<Message> out;
  out.reserve(count);
  for (quint32 i = 0; i < count; ++i) {
    Message m{stringAt(data, originals, i, swapped), stringAt(data, translations, i, swapped)};
    // This also drops the catalog's header, which gettext stores as the translation of the empty
    // string.
    if (!m.original.isEmpty() && !m.translation.isEmpty()) out.push_back(std::move(m));
  }
  return out;
}

QString readable(const QString& message) {
  static const QRegularExpression markup(QStringLiteral("<[^>]*>"));
  static const QRegularExpression directive(
      QStringLiteral("%(\\d+\\$)?[-+ #0']*(\\d+|\\*)?(\\.(\\d+|\\*))?(hh|h|ll|l|L|q|j|z|t|I)?[a-zA-Z%]|%\\d+|\\$\\{?\\w+\\}?|\\{\\w*\\}"));
  static const QRegularExpression escape(QStringLiteral("\\\\[ntr\"\\\\]"));
  static const QRegularExpression entity(QStringLiteral("&[a-z]+;"));
  static const QRegularExpression accelerator(QStringLiteral("(?<=\\w|^|\\s)[_&](?=\\w)"));
  static const QRegularExpression letter(QStringLiteral("\\p{L}"), QRegularExpression::UseUnicodePropertiesOption);
  QString s = message;
  s.replace(markup, QStringLiteral(" "));
  s.replace(directive, QStringLiteral(" "));
  s.replace(escape, QStringLiteral(" "));
  s.replace(entity, QStringLiteral(" "));
  // Markup and entities must be gone by now: the "_" in "<b>_Open</b>" is matched only once a
  // space has replaced the tag, and "&lt;" would lose its "&" here and leave "lt;". The mark is
  // replaced by nothing, not a space, so that a word with a mark inside stays whole.
  s.replace(accelerator, QString());
  s = s.simplified();
  if (!s.contains(letter)) return {};
  return s;
}

// The order matters to sentencesOf, which stops at its limit: earlier domains fill it first.
const QStringList& domains() {
  static const QStringList names = {
      QStringLiteral("gtk30"),      QStringLiteral("gtk30-properties"), QStringLiteral("glib20"),
      QStringLiteral("coreutils"),  QStringLiteral("diffutils"),        QStringLiteral("shared-mime-info"),
      QStringLiteral("apt"),        QStringLiteral("dpkg"),             QStringLiteral("gnome-keyring"),
      QStringLiteral("iso_3166-1"), QStringLiteral("iso_4217"),
  };
  return names;
}

// The checks on the translation hold for the originals too, so the English side leaves out
// messages this locale did not translate. Repeats are found after cleaning and across domains:
// "_Open" and "Open" count as one text.
QStringList textsOf(const QString& localeFolder, bool originals) {
  QStringList out;
  QSet<QString> seen;
  for (const QString& domain : domains()) {
    const QString path = QStringLiteral("/usr/share/locale/%1/LC_MESSAGES/%2.mo").arg(localeFolder, domain);
    for (const Message& m : readCatalog(path)) {
      // A translation that repeats the original, or keeps only its English
      // words ("_Format" as "Format", "PDF document" as "PDF"), is English,
      // not the language.
      if (m.translation == m.original || onlyWordsOf(readable(m.translation), readable(m.original))) continue;
      // A catalog in another encoding than it declares reads as replacement
      // characters: no text of any language.
      if (m.translation.contains(QChar::ReplacementCharacter) || m.original.contains(QChar::ReplacementCharacter)) continue;
      const QString text = readable(originals ? m.original : m.translation);
      if (text.isEmpty() || seen.contains(text)) continue;
      seen.insert(text);
      out << text;
    }
  }
  return out;
}

}  // namespace dravin::eval
