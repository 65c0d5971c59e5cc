#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QHashFunctions>

#include <array>
#include <optional>

#include "core/learner/LearningThread.h"
#include "core/notebook/RawEnum.h"
#include "core/time/ReferenceTime.h"

namespace dravin {

// The learner's persona story as the API server wrote it: a line, an
// opening, four parts each with what it rests on, and what cannot be told
// yet, with when, from how much and in which meaning language it was written.
struct PersonaStory {
  struct Part {
    QString text;
    QString basis;  // shown under "Why Dravin thinks so"

    // {"text", "basis"}, both required.
    QJsonObject toJson() const;
    static std::optional<Part> fromJson(const QJsonValue& json, QString* error = nullptr);
    bool operator==(const Part&) const = default;
  };

  QString line;
  QString opening;
  Part voice;
  Part works;
  Part habit;
  Part drawn;
  QString unknown;
  double generatedAt = 0;  // seconds since 2001-01-01 UTC (ReferenceTime)
  LearningThread::Fingerprint fingerprint;
  QString target;  // the meaning language it is written in
  std::optional<QString> habitKind;

  // True when the four parts say nothing; the line, opening and unknown
  // are not looked at.
  bool isEmpty() const;
  // How many of the four parts have text.
  int filledParts() const;
  QDateTime generatedTime() const { return ReferenceTime::instant(generatedAt); }

  // Keys are the field names; "habitKind" left out when absent. Reading
  // needs every other key.
  QJsonObject toJson() const;
  static std::optional<PersonaStory> fromJson(const QJsonValue& json, QString* error = nullptr);

  bool operator==(const PersonaStory&) const = default;
};

// One dated chapter of the story, which the learner can rate.
struct PersonaChapter {
  enum class Rating { Right, Partly, Wrong };
  enum class Reason { Facts, Generic, Missed, Tone };

  // The ids of the story's parts a learner can mark, in chip order.
  static const QStringList& partIDs();

  QUuid id;  // also the id of its "persona_stories" row
  PersonaStory story;
  std::optional<QString> version;
  std::optional<Rating> rating;
  QList<Reason> reasons;  // in case order
  QStringList parts;      // in partIDs() order
  bool sharedForReview = false;
  bool needsPush = false;

  // A new chapter of a story: a fresh id, unrated, to be uploaded.
  static PersonaChapter of(const PersonaStory& story, std::optional<QString> version);

  // "id" upper-case and hyphenated; "version" and "rating" left out when
  // absent. Reading needs every other key, and a rating or reason that is
  // none of the known texts makes the chapter unreadable.
  QJsonObject toJson() const;
  static std::optional<PersonaChapter> fromJson(const QJsonValue& json, QString* error = nullptr);

  bool operator==(const PersonaChapter&) const = default;
};

inline size_t qHash(PersonaChapter::Reason reason, size_t seed = 0) { return ::qHash(static_cast<int>(reason), seed); }

// Upper-case, hyphenated, without braces: the form the stored chapters and
// other devices share.
QString upperUuid(const QUuid& id);

template <>
struct RawValues<PersonaChapter::Rating> {
  static constexpr std::array<RawValue<PersonaChapter::Rating>, 3> table{{
      {PersonaChapter::Rating::Right, "right"},
      {PersonaChapter::Rating::Partly, "partly"},
      {PersonaChapter::Rating::Wrong, "wrong"},
  }};
};

template <>
struct RawValues<PersonaChapter::Reason> {
  static constexpr std::array<RawValue<PersonaChapter::Reason>, 4> table{{
      {PersonaChapter::Reason::Facts, "facts"},
      {PersonaChapter::Reason::Generic, "generic"},
      {PersonaChapter::Reason::Missed, "missed"},
      {PersonaChapter::Reason::Tone, "tone"},
  }};
};

}  // namespace dravin
