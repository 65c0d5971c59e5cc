#include "core/review/PracticeText.h"

#include <QCoreApplication>

#include "core/text/TextKey.h"
#include "core/notebook/Word.h"

namespace dravin {

TextKind textKind(const QString& text) {
  const QString trimmed = trimSpacesAndTabs(text);
  if (!trimmed.contains(QLatin1Char(' '))) return TextKind::word;
  if (trimmed.endsWith(QLatin1Char('.')) || trimmed.endsWith(QLatin1Char('?')) || trimmed.endsWith(QLatin1Char('!'))) {
    return TextKind::sentence;
  }
  const qsizetype pieces = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
  return pieces < 8 ? TextKind::phrase : TextKind::sentence;
}

QString joinedAsSentences(const QStringList& sentences) {
  QString text;
  for (const QString& sentence : sentences) {
    //: Two full sentences, one after the other.
    text = text.isEmpty() ? sentence : QCoreApplication::translate("sentences", "%1 %2").arg(text, sentence);
  }
  return text;
}

QString practiceSource(const Word& word) {
  const QStringList topics = word.topics();
  if (!topics.isEmpty()) return topics.front();
  return QCoreApplication::translate("Practice", "Your notebook");
}

QString practiceSentence(const Word& word) {
  const QStringList sentences = word.sourceSentences();
  if (!sentences.isEmpty() && !sentences.front().isEmpty()) return sentences.front();
  return word.example.value_or(QString());
}

QString practiceDetail(const Word& word) {
  const auto senses = word.senses();
  if (!senses.isEmpty()) return senses.front().line();
  return word.meaning.value_or(QString());
}

}  // namespace dravin
