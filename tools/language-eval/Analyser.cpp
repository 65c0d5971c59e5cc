/*
 * Turns two outside sources on words into tables looked up by word. One function sends a word list
 * through lt-proc in a child process and parses the lexical units it prints; the other reads
 * WordNet's index files and sorts their words into sets by class. They share no state. The first
 * reports a missing analyser or a failed start through its error argument, the second skips an
 * index it cannot open.
 */
#include "Analyser.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <string_view>

namespace dravin::eval {

QHash<QString, QList<Reading>> analyse(const QString& automorf, const QStringList& words, QString* error) {
  QHash<QString, QList<Reading>> out;
  if (!QFile::exists(automorf)) {
    *error = QStringLiteral("no analyser at %1").arg(automorf);
    return out;
  }
  QProcess process;
  process.start(QStringLiteral("lt-proc"), {automorf});
  if (!process.waitForStarted()) {
    *error = QStringLiteral("lt-proc does not start: %1").arg(process.errorString());
    return out;
  }
  process.write(words.join(QLatin1Char('\n')).toUtf8());
  process.write("\n");
  // lt-proc ends at the end of its input, and the wait below has no time limit: with the channel
  // left open it would not return.
  process.closeWriteChannel();
  process.waitForFinished(-1);
  const QString text = QString::fromUtf8(process.readAllStandardOutput());
  static const QRegularExpression unit(QStringLiteral("\\^([^$]*)\\$"));
  static const QRegularExpression tag(QStringLiteral("<([^>]*)>"));
  // "^walked/walk<vblex><past>$" files one reading under "walked", with the lemma "walk" and the
  // tags "vblex" and "past"; a further "/" part would add another.
  for (auto it = unit.globalMatch(text); it.hasNext();) {
    const QStringList parts = it.next().captured(1).split(QLatin1Char('/'));
    if (parts.size() < 2) continue;
    QList<Reading>& readings = out[parts.first()];
    for (qsizetype i = 1; i < parts.size(); ++i) {
      const QString& analysis = parts.at(i);
      if (analysis.startsWith(QLatin1Char('*'))) continue;  // unknown word
      Reading r;
      const qsizetype firstTag = analysis.indexOf(QLatin1Char('<'));
      r.lemma = firstTag < 0 ? analysis : analysis.left(firstTag);
      for (auto t = tag.globalMatch(analysis); t.hasNext();) r.tags << t.next().captured(1);
      // Joined readings ("don't" as do+not) are no single lemma.
      if (r.lemma.contains(QLatin1Char('+')) || analysis.contains(QLatin1Char('+'))) continue;
      readings << r;
    }
  }
  return out;
}

WordNetEntries wordNetEntries(const QString& folder) {
  WordNetEntries out;
  for (const char* kind : {"noun", "verb", "adj", "adv"}) {
    const std::string_view k(kind);
    QFile file(folder + QStringLiteral("/index.") + QLatin1String(kind));
    if (!file.open(QIODevice::ReadOnly)) continue;
    while (!file.atEnd()) {
      const QByteArray line = file.readLine();
      if (line.startsWith(' ')) continue;  // licence
      const QList<QByteArray> fields = line.trimmed().split(' ');
      if (fields.size() < 4) continue;
      // lemma pos synset_cnt p_cnt [ptr_symbol...] sense_cnt tagsense_cnt synset_offset...
      const qsizetype tagged = fields.size() - fields.at(2).toInt() - 1;
      const QString word = QString::fromUtf8(fields.first());
      if (k == "adj") {
        out.adjectives.insert(word);
        continue;
      }
      out.nonAdjective.insert(word);
      if (k == "noun") out.nouns.insert(word);
      // Counted from the end, as the pointer symbols vary in number: nine fields with a synset_cnt
      // of 2 give 9 - 2 - 1 = 6, the tagsense_cnt just before the two offsets.
      if (tagged > 0 && fields.at(tagged).toInt() > 0) out.tagged.insert(word);
    }
  }
  return out;
}

}  // namespace dravin::eval
