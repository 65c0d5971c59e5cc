#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

#include "core/sync/RowValues.h"
#include "platform/store/Record.h"

namespace dravin {

class Capture;
class DeletedCapture;
class LearnerEvidence;
class Word;
class WrittenSentence;

namespace store {
class Context;
}

// The rows of the backend's notebook tables "words", "captures",
// "sentences", "capture_deletions" and "learner_evidence". Each is built
// from its local record for the signed-in account, written as a JSON object
// of every key of its table in the table's order (absent values as null,
// "updated_at" never: the backend keeps it), and read back from a pulled
// page. Timestamps are kept as row texts (SyncClock); identifiers are
// written in upper case and read in either.
//
// Reading fails, with a one-line reason, when a required key is missing,
// null or of the wrong type, or an optional key is of the wrong type; keys
// a row does not know are ignored.

// A row of "words", keyed by the account and the lemma.
struct WordPayload {
  QUuid userID;
  QString lemma;
  std::optional<QString> pos;
  std::optional<QString> meaning;
  std::optional<QString> example;
  std::optional<QString> exampleTranslation;
  std::optional<QString> pronunciation;
  std::optional<QString> gender;
  std::optional<QString> language;
  QStringList synonyms;
  QStringList wordFamily;
  QStringList wordFamilyMeanings;
  QStringList collocations;
  QStringList collocationMeanings;
  std::optional<QString> breakdown;
  QStringList similarExpressions;
  QStringList similarNuances;
  QString definitionState;  // "pending", "ready" or "failed"
  std::optional<QString> imageURL;
  std::optional<QString> imageCheckedAt;
  std::optional<QString> importSource;
  int priorLapses = 0;
  std::optional<QString> enrichedAt;
  QStringList addedMeanings;
  QStringList addedPOSs;
  QStringList addedExtras;
  QStringList addedExtraGlosses;
  QStringList addedExtraKinds;
  QString firstCapturedAt;
  QString lastCapturedAt;
  std::optional<QString> reviewDue;
  double reviewStability = 0;
  double reviewFSRSDifficulty = 0;
  double reviewElapsedDays = 0;
  double reviewScheduledDays = 0;
  int reviewLearningStep = 0;
  int reviewReps = 0;
  int reviewLapses = 0;
  int reviewStateRaw = 0;
  std::optional<QString> reviewLastReview;
  std::optional<QString> reviewLastGradedAt;
  std::optional<QString> updatedAt;  // the backend's; read only

  WordPayload() = default;
  WordPayload(const Word& word, const QUuid& userID);

  QByteArray toJson() const;
  static std::optional<WordPayload> fromJson(const QJsonValue& json, QString* error = nullptr);

  // Writes a pulled row over the word's synchronised fields and marks it
  // clean. The lemma, the account and the word's captures and sentences are
  // left alone; an absent language keeps the local one; the capture dates
  // only widen (the earlier first, the later last); a timestamp that does
  // not read clears its optional field. The caller applies a row only to a
  // word without local changes, or one restored by the same pull.
  void apply(Word& word) const;
};

// A row of "captures", keyed by its id.
struct CapturePayload {
  QUuid id;
  QUuid userID;
  QString lemma;  // the owning word's; empty without one
  QString rawText;
  QString capturedAt;
  std::optional<QString> externalID;
  std::optional<QString> topic;
  std::optional<QString> input;
  std::optional<QUuid> readingID;
  std::optional<QString> sourceSentence;  // at most 400 characters
  std::optional<QString> sourceTitle;     // shareable: no e-mail addresses, at most 200
  std::optional<QString> sourceLink;      // shareable: http(s), nothing naming the learner, at most 500
  std::optional<QString> sourceApp;       // at most 80 characters
  std::optional<QString> updatedAt;

  CapturePayload() = default;
  CapturePayload(const Capture& capture, const QUuid& id, const QUuid& userID);

  QByteArray toJson() const;
  static std::optional<CapturePayload> fromJson(const QJsonValue& json, QString* error = nullptr);

  static constexpr qsizetype kSentenceLimit = 400;
  static constexpr qsizetype kAppLimit = 80;
};

// A row of "sentences", keyed by its id.
struct SentencePayload {
  QUuid id;
  QUuid userID;
  QString lemma;  // the owning word's; empty without one
  QString original;
  QString corrected;
  QString verdict;
  bool usesWord = true;
  QString comment;
  bool wasTyped = false;
  QString sourceLanguage;
  QString targetLanguage;
  QString writtenAt;
  std::optional<QString> updatedAt;

  SentencePayload() = default;
  SentencePayload(const WrittenSentence& sentence, const QUuid& id, const QUuid& userID);

  QByteArray toJson() const;
  static std::optional<SentencePayload> fromJson(const QJsonValue& json, QString* error = nullptr);
};

// A row of "capture_deletions": the captures row to remove, by its id.
struct DeletionPayload {
  QUuid id;
  QUuid userID;
  QString deletedAt;

  DeletionPayload() = default;
  DeletionPayload(const QUuid& id, const QUuid& userID, const QString& deletedAt);
  DeletionPayload(const DeletedCapture& tombstone, const QUuid& userID);

  QByteArray toJson() const;
  static std::optional<DeletionPayload> fromJson(const QJsonValue& json, QString* error = nullptr);
};

// A row of "learner_evidence", keyed by its id.
struct EvidencePayload {
  QUuid id;
  QUuid userID;
  QString dimension;
  QString subject;
  QString language;
  QString level;
  QString kind;
  double weight = 0;
  QString source;
  QString producer;
  std::optional<QUuid> readingID;
  int sectionIndex = 0;
  int wordCount = 0;
  int frictions = 0;
  double dwellSeconds = 0;
  double reached = 0;
  bool exploration = false;
  QString observedAt;
  std::optional<QString> updatedAt;

  EvidencePayload() = default;
  EvidencePayload(const LearnerEvidence& evidence, const QUuid& userID);

  QByteArray toJson() const;
  static std::optional<EvidencePayload> fromJson(const QJsonValue& json, QString* error = nullptr);

  // Writes a pulled row over the local evidence of its id (`existing`, built
  // by the caller from the local records), or inserts a new record with that
  // id. Level, kind and source are kept as received; an observation time
  // that does not read keeps the record's own. The record is not pushed
  // again. Does not save, and does not add to `existing`.
  void apply(store::Context& context, const QHash<QUuid, store::Ref<LearnerEvidence>>& existing) const;
};

// Every row of a pulled page, or none when any row does not read: a page is
// applied whole or not at all. `error` names the row and its fault.
template <class Row>
std::optional<QList<Row>> decodePage(const QJsonArray& page, QString* error = nullptr) {
  QList<Row> rows;
  rows.reserve(page.size());
  for (qsizetype i = 0; i < page.size(); ++i) {
    QString why;
    auto row = Row::fromJson(page[i], &why);
    if (!row) {
      if (error) *error = QStringLiteral("row %1: %2").arg(i).arg(why);
      return std::nullopt;
    }
    rows.append(std::move(*row));
  }
  return rows;
}


}  // namespace dravin
