/*
 * Maps a reading to its stored columns, builds one from the service's values and derives progress,
 * file type, level and the displayed article from the stored fields. `make` fills a fresh record
 * through the long constructor and then sets the remaining fields; it leaves inserting and saving
 * to the caller. The getters compute on each call and keep nothing, so raw texts are interpreted
 * only when they are read. `article` hands over to `makeArticle`, which needs just a title and
 * sections and so also works without a record.
 */
#include "core/notebook/StoredReading.h"

#include <algorithm>
#include <cmath>

#include "core/text/Graphemes.h"
#include "core/notebook/Identifier.h"
#include "core/text/TextKey.h"

namespace dravin {
namespace {

// An absent topic stays absent. `topicName` may itself give none, so a topic that was present can
// still end up absent.
std::optional<QString> normalizedTopic(const std::optional<QString>& topic) {
  return topic ? topicName(*topic) : std::nullopt;
}

}  // namespace

// The text names are the stored column names and are independent of the member names, so a member
// can be renamed without touching the schema, while a changed text names another column.
void StoredReading::describe(store::Entity<StoredReading>& e) {
  e.field(kIdentifierField, &StoredReading::id)
      .field("title", &StoredReading::title)
      .field("kindRaw", &StoredReading::kindRaw)
      .field("origin", &StoredReading::origin)
      .field("sourceURL", &StoredReading::sourceURL)
      .field("fileTypeRaw", &StoredReading::fileTypeRaw)
      .field("coverURL", &StoredReading::coverURL)
      .field("sections", &StoredReading::sections)
      .field("totalMinutes", &StoredReading::totalMinutes)
      .field("sectionIndex", &StoredReading::sectionIndex)
      .field("sectionProgress", &StoredReading::sectionProgress)
      .field("addedAt", &StoredReading::addedAt)
      .field("lastOpenedAt", &StoredReading::lastOpenedAt)
      .field("finishedAt", &StoredReading::finishedAt)
      .field("targetLevelRaw", &StoredReading::targetLevelRaw)
      .field("taggedLevelRaw", &StoredReading::taggedLevelRaw)
      .field("isExploration", &StoredReading::isExploration)
      .field("difficultyFeedback", &StoredReading::difficultyFeedback)
      .field("sourceLevelRaw", &StoredReading::sourceLevelRaw)
      .field("topicRaw", &StoredReading::topicRaw)
      .field("videoID", &StoredReading::videoID)
      .field("captions", &StoredReading::captions)
      .field("captionsManual", &StoredReading::captionsManual)
      .field("languageRaw", &StoredReading::languageRaw)
      .field("syncedFingerprint", &StoredReading::syncedFingerprint)
      .field("seriesID", &StoredReading::seriesID)
      .field("partIndex", &StoredReading::partIndex)
      .field("partCount", &StoredReading::partCount)
      // The reading to continue: the unfinished one opened last.
      .index(&StoredReading::finishedAt, &StoredReading::lastOpenedAt);
}

StoredReading::StoredReading() = default;

StoredReading::StoredReading(const QUuid& id, const QString& title, const QString& kindRaw, const QString& origin,
                             const std::optional<QString>& sourceURL, const std::optional<QString>& coverURL,
                             const QList<StoredSection>& sections, int totalMinutes)
    : id(id),
      title(title),
      kindRaw(kindRaw),
      origin(origin),
      sourceURL(sourceURL),
      coverURL(coverURL),
      sections(sections),
      totalMinutes(totalMinutes) {}

// Each call draws a new id, so the same values made twice give two separate readings. Fields that
// are not set here, such as `fileTypeRaw`, `difficultyFeedback` and `syncedFingerprint`, keep
// their defaults; the reading therefore starts unfinished, at section 0 and without a fingerprint.
store::Ref<StoredReading> StoredReading::make(const ReadingPayloadValues& values,
                                              const std::optional<QString>& sourceURL,
                                              const std::optional<QString>& coverURL) {
  QList<StoredSection> sections;
  sections.reserve(values.sections.size());
  for (const auto& section : values.sections) {
    sections.append(StoredSection{section.heading.isEmpty() ? std::nullopt : std::optional<QString>(section.heading),
                                  section.minutes, section.paragraphs});
  }
  auto reading = std::make_shared<StoredReading>(QUuid::createUuid(), values.title, values.kind, values.origin,
                                                 sourceURL, coverURL, sections, values.minutes);
  // The requested level and the one reported for the text are kept side by side; `readingLevel`
  // picks between them later.
  reading->targetLevelRaw = values.targetLevel;
  reading->taggedLevelRaw = values.level;
  reading->isExploration = values.exploration;
  reading->sourceLevelRaw = values.sourceLevel;
  reading->topicRaw = normalizedTopic(values.topic);
  reading->videoID = values.videoID;
  reading->captions = values.captions;
  reading->captionsManual = values.captionsManual;
  reading->languageRaw = values.language;
  reading->seriesID = values.seriesID;
  reading->partIndex = values.partIndex;
  reading->partCount = values.partCount;
  return reading;
}

// The finish date is looked at first, so a finished reading counts as 1 whatever its position,
// even without sections.
double StoredReading::progress() const {
  if (finishedAt) return 1;
  // Without sections the division below would be by zero, and the clamp would get an upper bound
  // of -1 below its lower bound of 0, which `std::clamp` does not allow.
  if (sections.isEmpty()) return 0;
  const auto n = double(sections.size());
  // A value that is not a number counts as 0; comparisons with NaN are false.
  const double within = sectionProgress > 0 ? std::min(sectionProgress, 1.0) : 0.0;
  // The index comes from other devices too: keep it inside the sections.
  const int index = std::clamp(sectionIndex, 0, int(sections.size()) - 1);
  // With 4 sections, index 2 and half of that section read, this gives (2 + 0.5) / 4 = 0.625. An
  // index of 9 has become 3 by now and gives 0.875.
  return std::min((index + within) / n, 1.0);
}

// A recorded type wins, with Pdf as the fallback for a raw text that matches no type. A "document"
// without a recorded type also counts as Pdf; the other kinds then have none.
std::optional<FileType> StoredReading::fileType() const {
  if (fileTypeRaw) return fromRaw<FileType>(*fileTypeRaw, FileType::Pdf);
  if (kindRaw == QLatin1String("document")) return FileType::Pdf;
  return std::nullopt;
}

// The choice looks at presence alone: a tagged level that cannot be read is not replaced by a
// readable requested one.
std::optional<CEFRLevel> StoredReading::readingLevel() const {
  const std::optional<QString>& level = taggedLevelRaw ? taggedLevelRaw : targetLevelRaw;
  if (!level) return std::nullopt;
  return fromRaw<CEFRLevel>(*level);
}

QString StoredReading::language() const { return languageRaw.value_or(QStringLiteral("en")); }

Article StoredReading::article() const { return makeArticle(title, sections); }

// Works in two passes, because a section's share can be computed only once the total of all
// weights is known.
Article makeArticle(const QString& title, const QList<StoredSection>& sections) {
  QList<qsizetype> weights;
  weights.reserve(sections.size());
  qsizetype total = 0;
  for (const auto& section : sections) {
    qsizetype characters = 0;
    for (const QString& paragraph : section.paragraphs) characters += Graphemes::count(paragraph);
    // An empty section still weighs 1, so progress rises with each section. Sections of 300, 0 and
    // 99 characters weigh 300, 1 and 99, total 400, and end at 0.75, 0.7525 and 1.
    weights.append(std::max<qsizetype>(characters, 1));
    total += weights.back();
  }
  total = std::max<qsizetype>(total, 1);

  Article article{title, int(sections.size()), {}};
  article.sections.reserve(sections.size());
  qsizetype upToHere = 0;
  for (qsizetype i = 0; i < sections.size(); ++i) {
    const StoredSection& stored = sections[i];
    upToHere += weights[i];
    // Section and paragraph numbers start at 1 here, whereas `sectionIndex` in the stored reading
    // counts from 0.
    Section section{int(i) + 1, i == 0 ? std::nullopt : stored.heading, std::max(stored.minutes, 1),
                      double(upToHere) / double(total), int(i) + 1, {}};
    section.paragraphs.reserve(stored.paragraphs.size());
    for (qsizetype p = 0; p < stored.paragraphs.size(); ++p) {
      section.paragraphs.append(Paragraph{int(p) + 1, stored.paragraphs[p], false, false});
    }
    article.sections.append(std::move(section));
  }
  return article;
}

}  // namespace dravin
