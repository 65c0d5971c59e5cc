#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "core/learner/FieldInterests.h"
#include "core/learner/LearnerPortrait.h"
#include "core/learner/LearningThread.h"
#include "core/notebook/JsonFields.h"
#include "core/time/Calendar.h"
#include "platform/store/Record.h"

namespace dravin {

class Capture;

// What the API server is told about the learner to write their persona
// story: recent readings, saved words and answers, the persona's traits
// and forming axes, one contrast in what the learner forgets, habit counts
// and field interests. The fingerprint (how much the digest was made from)
// stays on this computer: it is part of equality, never of the JSON.
struct PersonaStoryInput {
  // Limits of the lists, and the cut of each answer in user-perceived characters.
  static constexpr int kReadings = 20;
  static constexpr int kWords = 60;
  static constexpr int kAnswers = 10;
  static constexpr int kAnswerLength = 300;
  static constexpr int kFieldLength = 40;
  // A contrast needs more than this many practised words, this many on
  // each side, and shares of missed words at least kStickGap apart.
  static constexpr int kStickWords = 15;
  static constexpr int kStickSide = 8;
  static constexpr double kStickGap = 0.15;
  // Reading faster than this many words a minute is skimming.
  static constexpr double kSkimWordsPerMinute = 400;
  static constexpr int kResaved = 4;
  static constexpr int kResavedDays = 3;
  static constexpr int kSideLemmas = 3;

  struct Reading {
    QString title;
    std::optional<QString> field;
    bool finished = false;
    QJsonObject toJson() const;
    bool operator==(const Reading&) const = default;
  };
  struct Side {
    qint64 n = 0;
    qint64 missed = 0;
    QStringList missedMost;
    QStringList neverMissed;
    QJsonObject toJson() const;
    bool operator==(const Side&) const = default;
  };
  struct Sticks {
    QString contrast;
    Side a;
    Side b;
    QJsonObject toJson() const;
    bool operator==(const Sticks&) const = default;
  };
  struct Resaved {
    QString word;
    qint64 days = 0;
    bool operator==(const Resaved&) const = default;
  };
  struct Habits {
    qint64 saved = 0;
    qint64 neverPracticed = 0;
    qint64 practiced = 0;
    qint64 missed = 0;
    qint64 readings = 0;
    qint64 finished = 0;
    qint64 sections = 0;
    qint64 skimmed = 0;
    QList<Resaved> resaved;
    QJsonObject toJson() const;
    bool operator==(const Habits&) const = default;
  };

  QList<Reading> readings;
  QStringList words;
  QStringList answers;
  QStringList traits;
  QStringList forming;
  std::optional<Sticks> sticks;
  Habits habits;
  std::vector<PersonaInterest> interests;
  LearningThread::Fingerprint fingerprint;

  // The digest of the learner's records (in any order) and the field
  // interests of the meaning language.
  static PersonaStoryInput from(const LearnerPortrait::Persona& persona,
                                const std::vector<store::Ref<StoredReading>>& readings,
                                const std::vector<store::Ref<Word>>& words,
                                const std::vector<store::Ref<StoredReflection>>& reflections,
                                const std::vector<store::Ref<LearnerEvidence>>& evidence, const Calendar& calendar,
                                std::vector<PersonaInterest> interests);

  // The contrast between two groups of practised words whose shares of
  // missed words differ most; none with 15 practised words or fewer, or
  // when no contrast has 8 words a side and a gap of 0.15.
  static std::optional<Sticks> sticksOf(const std::vector<store::Ref<Word>>& words,
                                        const std::vector<store::Ref<StoredReading>>& readings,
                                        const std::vector<store::Ref<StoredReflection>>& reflections);
  static Habits habitsOf(const std::vector<store::Ref<Word>>& words,
                         const std::vector<store::Ref<StoredReading>>& readings,
                         const std::vector<store::Ref<LearnerEvidence>>& evidence, const Calendar& calendar);

  // The contrast keys, in the order they are weighed.
  static const QStringList& contrasts();

  // The members sent, in order: "readings", "words", "answers", "traits",
  // "forming", "sticks" (when there is one), "habits", "interests".
  std::vector<JsonMember> members() const;

  // Enough to write a story from: more than 2 readings, and more than 7
  // words or more than 1 answer.
  bool hasEnoughMaterial() const;

  bool operator==(const PersonaStoryInput&) const = default;
};

}  // namespace dravin
