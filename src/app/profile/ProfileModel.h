#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/learner/LearnerModel.h"
#include "core/learner/LearnerPortrait.h"
#include "core/persona/PersonaStory.h"
#include "core/persona/PersonaStoryInput.h"
#include "core/time/Calendar.h"

namespace dravin {

class Defaults;
class LearnerLanguage;
class PersonaStoryStore;
class ReviewStreak;
namespace store {
class Context;
}

// The learner's records as the profile and the story page read them: all
// of each kind, straight from the notebook.
struct ProfileRecords {
  std::vector<store::Ref<StoredReading>> readings;
  std::vector<store::Ref<Word>> words;
  std::vector<store::Ref<StoredReflection>> reflections;
  std::vector<store::Ref<LearnerEvidence>> evidence;
  std::vector<store::Ref<PracticeSession>> practice;

  static ProfileRecords fetch(store::Context& context);
};

// What the profile page shows, computed afresh from the records: the
// portrait, the banner's line, the activity tiles, the measured levels and
// the rules of its cards. No widget code; the views draw what it says.
class ProfileModel {
 public:
  using Now = std::function<QDateTime()>;

  struct Tile {
    QString value;
    QString label;
    std::optional<QString> note;
    QString symbol;
    QColor colour;
  };

  // One evaluation of the page.
  struct Overview {
    std::shared_ptr<const LearnerPortrait> portrait;
    QString headline;  // the story's line, else the persona's summary
    bool hasNewChapter = false;
    int streakDays = 0;
    std::vector<Tile> tiles;
    LearnerModel::Measured measured;
    std::optional<LevelStep> overall;
    QString caption;  // "English · 3 skills"
    QString basis;    // what the levels rest on
  };

  ProfileModel(store::Context& context, const Defaults& defaults, const LearnerLanguage& languages,
               const ReviewStreak& streak, PersonaStoryStore& stories, Now now, Calendar calendar);

  ProfileRecords records() const;
  Overview overview() const;
  Overview overview(const ProfileRecords& records) const;
  // The story page's digest of the same records and the stored interests.
  PersonaStoryInput input(const LearnerPortrait::Persona& persona, const ProfileRecords& records) const;

  QDateTime now() const { return now_(); }
  const Calendar& calendar() const { return calendar_; }
  PersonaStoryStore& stories() const { return stories_; }
  const LearnerLanguage& languages() const { return languages_; }

  // The rules of the page's parts.
  // "1h 5m", "59m".
  static QString duration(double seconds);
  static QString nextStep(const LearnerPortrait::TopicKnowledge& topic);
  static LearnerPortrait::Stage stageOf(const LearnerPortrait::TopicKnowledge& topic);
  // Columns of seven days in `width`: (width + 4) / 19, at least 4.
  static int dayColumns(int width);
  // A day's cell: 0 for an empty day, else 0.3 + 0.7 × count / top.
  static double cellOpacity(int count, int top);
  // The busiest day's count, 1 below 2.
  static int topCount(const std::vector<std::pair<QDateTime, int>>& days);
  // How full the rung of `rung` is for a skill at `level`.
  static double ladderFill(CEFRLevel rung, CEFRLevel level, std::optional<double> towardNext);
  // "+n this month", when some but not all of `total` came this month.
  static std::optional<QString> added(qint64 month, qint64 total);
  static std::optional<QString> studyNote(double monthSeconds, double allSeconds);
  static QString caption(const QString& language, const LearnerModel::Measured& measured);
  static QString basis(const SkillEstimate& reading, const LearnerModel::Evidence& evidence);
  // The "How you learn" order: formed axes in trait order, then the rest.
  static std::vector<LearnerPortrait::Axis> orderedAxes(const LearnerPortrait::Persona& persona);
  // Readings with a title, every word, reflections with an answer.
  static LearningThread::Fingerprint counts(const ProfileRecords& records);

 private:
  store::Context& context_;
  const Defaults& defaults_;
  const LearnerLanguage& languages_;
  const ReviewStreak& streak_;
  PersonaStoryStore& stories_;
  Now now_;
  Calendar calendar_;
};

}  // namespace dravin
