#include "core/text/JoinedSentences.h"

#include <QCoreApplication>

namespace dravin {

QString joinedAsSentences(const QStringList& sentences) {
  QString text;
  for (const QString& sentence : sentences) {
    //: Two full sentences, one after the other.
    text = text.isEmpty() ? sentence : QCoreApplication::translate("Text", "%1 %2", "sentences.joined").arg(text, sentence);
  }
  return text;
}

}  // namespace dravin
