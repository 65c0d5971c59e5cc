#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

#include "platform/store/Entity.h"
#include "platform/store/Record.h"

namespace dravin {

class Word;

// A sentence the learner wrote with a saved word, with its correction and
// the verdict on it. They arrive from the learner's other devices.
class WrittenSentence : public store::Record {
 public:
  static constexpr const char* kEntityName = "WrittenSentence";
  static void describe(store::Entity<WrittenSentence>& e);

  WrittenSentence();
  // Sets the nine given fields; the sync identifier, fingerprint and word
  // stay absent for the caller to set after inserting.
  WrittenSentence(const QString& original, const QString& corrected, const QString& verdict, bool usesWord,
                  const QString& comment, bool wasTyped, const QString& sourceLanguage, const QString& targetLanguage,
                  const QDateTime& writtenAt);

  // Stored fields, in schema order.
  QDateTime writtenAt = QDateTime::currentDateTimeUtc();
  QString original;
  QString corrected;
  QString verdict;
  bool usesWord = true;
  QString comment;
  bool wasTyped = false;
  QString sourceLanguage;
  QString targetLanguage;
  std::optional<QUuid> syncID;  // the server row's id
  std::optional<QString> syncedFingerprint;
  store::ToOne<Word> word{this};
};

}  // namespace dravin

// Its word, for users of the relationship.
#include "core/notebook/Word.h"
