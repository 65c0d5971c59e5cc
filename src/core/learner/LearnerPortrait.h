#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "core/notebook/LearnerEvidence.h"
#include "core/notebook/PracticeSession.h"
#include "core/notebook/StoredReading.h"
#include "core/notebook/StoredReflection.h"
#include "core/notebook/Word.h"
#include "core/time/Calendar.h"
#include "platform/store/Record.h"

namespace dravin {

// How the learner learns, drawn from their own records: a persona of six
// axes, the fields they read in, their activity and a timeline. A plain
// value computed afresh on every read; nothing is cached. Days, months and
// hours are those of the portrait's calendar.
class LearnerPortrait {
 public:
  // A formed habit of the learner.
  struct Trait {
    QString id;  // "<axis>.<side>", such as "breadth.wide"
    QString title;
    QString value;
    QString fact;
    QString note;
    QString shareLine;
    QString symbol;
    QString noun;
    QString adjective;
    double strength = 0;  // 0 to 1; orders the traits
    QString art;
    bool operator==(const Trait&) const = default;
  };

  struct Axis {
    struct Forming {
      int have = 0;
      int need = 0;
      QString hint;
      bool operator==(const Forming&) const = default;
    };
    struct Even {
      QString fact;
      bool operator==(const Even&) const = default;
    };
    // Formed into a trait, still forming, or even (enough data, no lean).
    using State = std::variant<Trait, Forming, Even>;

    struct Share {
      QString id;
      QString label;
      double value = 0;
      bool operator==(const Share&) const = default;
    };
    struct Scale {
      double value = 0;  // 0 at the left end, 1 at the right
      QString left;
      QString right;
      bool operator==(const Scale&) const = default;
    };
    using Gauge = std::variant<Scale, std::vector<Share>>;

    QString id;  // "breadth", "reflect", "collect", "finish", "time", "source"
    QString title;
    QString symbol;
    State state;
    std::optional<Gauge> gauge;  // absent until the axis has its minimum data

    const Trait* trait() const { return std::get_if<Trait>(&state); }
    bool isForming() const { return std::holds_alternative<Forming>(state); }
    bool operator==(const Axis&) const = default;
  };

  struct Persona {
    QString name;
    QString summary;
    std::vector<Trait> traits;  // strongest first
    std::vector<Axis> axes;     // always the six, in axis order
    QString art;
    bool operator==(const Persona&) const = default;
  };

  // The explore - understand - apply ladder of a topic.
  enum class Stage { Explore = 0, Understand = 1, Apply = 2 };
  static std::optional<Stage> stageFromRaw(int raw);
  static QString name(Stage stage);

  // One field the learner has read in.
  struct TopicKnowledge {
    QString key;   // the name folded for case and diacritics
    QString name;  // as the first reading of the field spells it, at most 40 characters
    std::vector<store::Ref<StoredReading>> readings;
    std::vector<store::Ref<Word>> saved;  // words captured in these readings
    std::vector<store::Ref<StoredReflection>> reflections;
    double seconds = 0;  // reading time of these readings
    double share = 0;
    bool shareIsTime = false;  // a share of reading time, else of readings

    int understood() const;  // reflections whose grasp was clear
    int applied() const;     // reflections whose apply check said yes
    QString basis() const;
    Stage stage() const;
  };

  struct Activity {
    int saved = 0;     // words first captured
    int finished = 0;  // readings finished
    double readingSeconds = 0;
    double practiceSeconds = 0;
    int days = 0;  // calendar days with any study date
    bool operator==(const Activity&) const = default;
  };

  // A span of time from `start` up to, not including, `end`.
  struct Interval {
    QDateTime start;
    QDateTime end;
    bool contains(const QDateTime& t) const { return start <= t && t < end; }
  };

  struct Headline {
    QString title;
    QString detail;
    bool operator==(const Headline&) const = default;
  };

  struct Event {
    QString id;  // unique within one timeline
    QDateTime date;
    QString title;
    std::optional<QString> subject;
    bool operator==(const Event&) const = default;
  };

  // The texts, weight and picture of the trait a reading kind forms.
  struct SourceKind {
    const char* value;
    const char* note;
    const char* shareLine;
    const char* symbol;
    const char* noun;
    const char* adjective;
    double weight;
    const char* art;
  };
  // "video", "document" and "text" have their own; every other kind reads as an article.
  static const SourceKind& sourceKind(const QString& kind);

  // "1h 5m", "59m": whole minutes of a number of seconds.
  static QString duration(double seconds);

  LearnerPortrait(std::vector<store::Ref<StoredReading>> readings, std::vector<store::Ref<Word>> words,
                  std::vector<store::Ref<StoredReflection>> reflections,
                  std::vector<store::Ref<LearnerEvidence>> evidence, std::vector<store::Ref<PracticeSession>> practice,
                  QDateTime now, Calendar calendar);

  Persona persona() const;
  std::vector<TopicKnowledge> topics() const;

  // The dates of everything the learner did: reading evidence, first
  // captures, reflections, added readings, then practice runs.
  std::vector<QDateTime> studyDates() const;
  // The tally inside an interval, or of all time without one.
  Activity activity(const std::optional<Interval>& interval = std::nullopt) const;
  // The tally of the calendar month `offset` months from now's (0 this
  // month). Months are half-open: a month's first instant is its own only.
  Activity activity(int monthOffset) const;
  // One (start of day, study dates on it) per day, oldest first, ending today.
  std::vector<std::pair<QDateTime, int>> daily(int days) const;
  Headline activityHeadline() const;

  // Finished readings, first readings in new fields, save milestones and
  // reading level-ups, newest first. The level-ups replay the estimator over
  // each language's reading evidence in time order (`EvidenceTally`, aged as
  // time moves on), so the timeline grows linearly with the evidence.
  std::vector<Event> timeline() const;

  const QDateTime& now() const { return now_; }
  const Calendar& calendar() const { return calendar_; }

 private:
  std::vector<const LearnerEvidence*> readingEvidence() const;
  std::vector<QDateTime> activityDates() const;
  std::optional<Interval> month(int offset) const;
  QString hour(int hour) const;

  Axis breadthAxis() const;
  Axis reflectAxis() const;
  Axis collectAxis() const;
  Axis finishAxis() const;
  Axis timeAxis() const;
  Axis sourceAxis() const;

  std::vector<Event> levelUps() const;

  std::vector<store::Ref<StoredReading>> readings_;
  std::vector<store::Ref<Word>> words_;
  std::vector<store::Ref<StoredReflection>> reflections_;
  std::vector<store::Ref<LearnerEvidence>> evidence_;
  std::vector<store::Ref<PracticeSession>> practice_;
  QDateTime now_;
  Calendar calendar_;
};

}  // namespace dravin
