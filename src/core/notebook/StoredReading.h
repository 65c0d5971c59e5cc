#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "core/notebook/CEFRLevel.h"
#include "core/notebook/JsonListField.h"
#include "core/notebook/StoredCaption.h"
#include "core/notebook/StoredSection.h"
#include "core/notebook/Article.h"
#include "core/notebook/FileType.h"
#include "core/notebook/ReadingPayloadValues.h"
#include "platform/store/Entity.h"
#include "platform/store/Record.h"

namespace dravin::store {
template <>
struct FieldTraits<QList<StoredSection>> : JsonListTraits<StoredSection> {};
template <>
struct FieldTraits<QList<StoredCaption>> : JsonListTraits<StoredCaption> {};
}  // namespace dravin::store

namespace dravin {

// A reading rewritten at the learner's level, kept locally: its sections,
// levels, origin, a video's captions, its place in a series of parts and how
// far the learner has read.
class StoredReading : public store::Record {
 public:
  static constexpr const char* kEntityName = "StoredReading";
  static void describe(store::Entity<StoredReading>& e);

  StoredReading();
  // Every other field at its default; added and opened now. Not inserted.
  StoredReading(const QUuid& id, const QString& title, const QString& kindRaw, const QString& origin,
                const std::optional<QString>& sourceURL, const std::optional<QString>& coverURL,
                const QList<StoredSection>& sections, int totalMinutes);

  // A new reading from the reading service's values; neither inserted nor
  // saved. Empty headings become none; the topic is put on one line and cut
  // to 40 characters.
  static store::Ref<StoredReading> make(const ReadingPayloadValues& values, const std::optional<QString>& sourceURL,
                                        const std::optional<QString>& coverURL);

  // Stored fields, in schema order.
  QUuid id = QUuid::createUuid();  // column "uuid"
  QString title;
  QString kindRaw = QStringLiteral("article");  // "article", "video", "document", "text"
  QString origin;
  std::optional<QString> sourceURL;
  std::optional<QString> fileTypeRaw;
  std::optional<QString> coverURL;
  QList<StoredSection> sections;
  int totalMinutes = 0;
  int sectionIndex = 0;
  double sectionProgress = 0;
  QDateTime addedAt = QDateTime::currentDateTimeUtc();
  QDateTime lastOpenedAt = addedAt;
  std::optional<QDateTime> finishedAt;
  std::optional<QString> targetLevelRaw;
  std::optional<QString> taggedLevelRaw;
  bool isExploration = false;
  std::optional<QString> difficultyFeedback;  // a LearnerModel::DifficultyFeedback raw value
  std::optional<QString> sourceLevelRaw;
  std::optional<QString> topicRaw;
  std::optional<QString> videoID;
  QList<StoredCaption> captions;
  bool captionsManual = false;
  std::optional<QString> languageRaw;
  std::optional<QString> syncedFingerprint;
  std::optional<QString> seriesID;
  int partIndex = 0;  // one-based; 0 when the reading is not a part
  int partCount = 0;

  // The share read, 0 to 1; 1 once finished. A section index beyond the
  // sections counts as the last section.
  double progress() const;
  bool isFinished() const { return finishedAt.has_value(); }
  std::optional<FileType> fileType() const;
  // The tagged level, else the requested one; none when the one looked at is unknown.
  std::optional<CEFRLevel> readingLevel() const;
  QString language() const;  // "en" when none was recorded
  Article article() const;
};

// Builds the displayed article from sections: the first section without its
// heading, minutes at least 1, and each section's progress the cumulative
// share of the reading's characters.
Article makeArticle(const QString& title, const QList<StoredSection>& sections);

}  // namespace dravin
