/*
 * Collects sentences of a language for a learner from the manual pages and message catalogs on
 * this machine, and reads a table of word forms. Manual pages are unpacked with gzip, cut into
 * paragraphs by their roff requests, and then into sentences; catalog texts go through the same
 * sentence filter. Manuals come first in the result, and each source has its own limit, so a call
 * can return up to twice that number.
 */
#include "Learner.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "Catalogs.h"

namespace dravin::eval {

namespace {

constexpr int kLeastWords = 6;
constexpr int kMostWords = 30;

QString unescaped(QString line) {
  static const QRegularExpression font(QStringLiteral("\\\\f(\\[[^\\]]*\\]|\\(..|.)"));
  // The two-letter string form has to stand before the one-letter one: otherwise "\*(lq" would
  // match only up to the bracket and leave "lq" in the text.
  static const QRegularExpression special(QStringLiteral("\\\\(\\(..|\\[[^\\]]*\\]|\\*\\(..|\\*.|s[-+]?\\d)"));
  line.replace(font, QString());
  line.replace(QStringLiteral("\\-"), QStringLiteral("-"));
  line.replace(QStringLiteral("\\&"), QString());
  line.replace(QStringLiteral("\\e"), QStringLiteral("\\"));
  line.replace(QStringLiteral("\\ "), QStringLiteral(" "));
  // Has to come before the special pattern, which would delete this apostrophe with the other
  // two-letter characters.
  line.replace(QStringLiteral("\\(aq"), QStringLiteral("'"));
  line.replace(special, QString());
  line.remove(QLatin1Char('\\'));
  return line;
}

bool isSentence(const QString& s) {
  if (!s.endsWith(QLatin1Char('.'))) return false;
  const qsizetype words = wordsIn(s).size();
  if (words < kLeastWords || words > kMostWords) return false;
  // Commands, paths and options are no sentences a learner reads.
  static const QRegularExpression code(QStringLiteral("[<>=_/@{}|$%]|\\s-[-\\w]|\\w\\(\\d"));
  return !code.match(s).hasMatch();
}

QStringList sentencesIn(const QString& paragraph) {
  // The lookarounds leave the mark on its sentence, where isSentence needs it. "Use it. Then
  // stop." parts in two; "e.g. files" does not, as a small letter follows.
  static const QRegularExpression end(QStringLiteral("(?<=[.!?])\\s+(?=\\p{Lu})"),
                                      QRegularExpression::UseUnicodePropertiesOption);
  QStringList out;
  for (QString s : paragraph.split(end, Qt::SkipEmptyParts)) {
    s = s.simplified();
    if (isSentence(s)) out << s;
  }
  return out;
}

QString readManual(const QString& path) {
  QProcess unpack;
  unpack.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), path});
  // False as well when gzip cannot start. A page that takes over ten seconds is given up and
  // counts as empty, and the second wait lets the killed process end before its QProcess is
  // destroyed.
  if (!unpack.waitForFinished(10000)) {
    unpack.kill();
    unpack.waitForFinished(1000);
    return {};
  }
  return QString::fromUtf8(unpack.readAllStandardOutput());
}

}  // namespace

// Font requests such as .B carry running text and stay in the paragraph: the lines "Use", ".B ls",
// "to list." and ".PP" give the one paragraph "Use ls to list."
QStringList manualParagraphs(const QString& roff) {
  static const QRegularExpression inlineText(QStringLiteral("^\\.(B|I|BR|IR|RB|RI|BI|IB|SM)\\s+(.*)$"));
  QStringList paragraphs;
  QString current;
  const auto flush = [&] {
    if (!current.trimmed().isEmpty()) paragraphs << current.simplified();
    current.clear();
  };
  for (const QString& raw : roff.split(QLatin1Char('\n'))) {
    if (raw.startsWith(QLatin1Char('.')) || raw.startsWith(QLatin1Char('\''))) {
      const auto m = inlineText.match(raw);
      if (m.hasMatch()) {
        current += QLatin1Char(' ') + unescaped(m.captured(2)).remove(QLatin1Char('"'));
        continue;
      }
      flush();  // any other request ends the paragraph
      continue;
    }
    if (raw.trimmed().isEmpty()) {
      flush();
      continue;
    }
    current += QLatin1Char(' ') + unescaped(raw);
  }
  // The last paragraph may have no blank line or request after it.
  flush();
  return paragraphs;
}

QStringList sentencesOf(const QString& localeFolder, qsizetype limit) {
  QStringList out;
  const QString manuals = localeFolder.isEmpty() ? QStringLiteral("/usr/share/man") : QStringLiteral("/usr/share/man/") + localeFolder;
  QStringList pages;
  for (const char* section : {"man1", "man5", "man8"}) {
    QDir dir(manuals + QLatin1Char('/') + QLatin1String(section));
    for (const QString& f : dir.entryList({QStringLiteral("*.gz")}, QDir::Files, QDir::Name)) pages << dir.filePath(f);
  }
  QStringList fromManuals;
  for (const QString& page : pages) {
    for (const QString& paragraph : manualParagraphs(readManual(page))) {
      for (const QString& s : sentencesIn(paragraph)) {
        if (!fromManuals.contains(s)) fromManuals << s;
      }
      if (fromManuals.size() >= limit) break;
    }
    if (fromManuals.size() >= limit) break;
  }
  // The limit is checked only after a whole paragraph, so the list can overshoot: with a limit of
  // 100, 99 sentences and a paragraph of three make 102, cut here to 100.
  out << fromManuals.mid(0, limit);
  QStringList fromCatalogs;
  // An empty folder name means English, which has no catalogs of its own here: the originals are
  // taken from the German ones.
  const QStringList texts = localeFolder.isEmpty() ? textsOf(QStringLiteral("de"), true) : textsOf(localeFolder, false);
  for (const QString& t : texts) {
    for (const QString& s : sentencesIn(t)) {
      if (!fromCatalogs.contains(s) && !out.contains(s)) fromCatalogs << s;
    }
    if (fromCatalogs.size() >= limit) break;
  }
  out << fromCatalogs.mid(0, limit);
  return out;
}

std::vector<CheckedForm> checkedForms(const QString& path, QString* error) {
  std::vector<CheckedForm> out;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("cannot read %1").arg(path);
    return out;
  }
  int line = 0;
  while (!file.atEnd()) {
    ++line;
    const QString text = QString::fromUtf8(file.readLine()).trimmed();
    if (text.isEmpty() || text.startsWith(QLatin1Char('#'))) continue;
    const QStringList fields = text.split(QLatin1Char('\t'));
    // Trimming has removed a tab at the line's end, so a row with an empty reason has three fields
    // and fails too. One bad row discards the whole table; fields after the fourth are ignored.
    if (fields.size() < 4) {
      *error = QStringLiteral("%1:%2: a form, its lemma, its class and the reason, tab-separated").arg(path).arg(line);
      return {};
    }
    out.push_back({fields.at(0), fields.at(1), fields.at(2), fields.at(3)});
  }
  return out;
}

}  // namespace dravin::eval
