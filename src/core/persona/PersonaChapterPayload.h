#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "core/persona/PersonaStory.h"

namespace dravin {

// A chapter of the persona story as a row of the backend's
// "persona_stories", one row per chapter keyed by its id. The story's time
// and language travel in the columns "written_at" and "target"; the rest of
// the story in the object "story". A chapter's upload mark is never sent.
struct PersonaChapterPayload {
  QUuid id;
  QUuid userID;
  QString writtenAt;  // SyncClock::fractional of the story's time
  QString target;
  PersonaStory story;  // its generatedAt and target are the columns'
  std::optional<QString> version;
  std::optional<QString> rating;  // a rating's raw text
  QStringList reasons;
  QStringList parts;
  bool sharedForReview = false;
  std::optional<QString> updatedAt;  // the backend's; read only to move the pull cursor

  PersonaChapterPayload(const PersonaChapter& chapter, const QUuid& userID);

  // Every column but "updated_at"; "version" and "rating" null when absent,
  // "habitKind" left out of "story" when absent.
  QJsonObject toJson() const;

  // One pulled row: the chapter, or why it does not read. "written_at"
  // reads with fractional seconds or whole; an unknown rating is none and
  // unknown reasons are dropped; the chapter has no upload mark.
  struct Pulled {
    std::optional<PersonaChapter> chapter;
    std::optional<QDateTime> updatedAt;  // when the row has a readable one
    QString error;
  };
  static Pulled read(const QJsonValue& row);

  // A page of pulled rows, row by row: a row that does not read is logged
  // and skipped and the rest are still taken, and `cursor` is the latest
  // "updated_at" of every row read or not, so a pull moves past a bad row.
  struct Page {
    QList<PersonaChapter> chapters;
    std::optional<QDateTime> cursor;
    int skipped = 0;
  };
  static Page readPage(const QJsonArray& rows);

 private:
  PersonaChapterPayload() = default;
};

}  // namespace dravin
