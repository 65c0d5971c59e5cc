#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

#include "core/capture/Selection.h"
#include "core/learner/LevelUp.h"
#include "core/notebook/Article.h"
#include "core/notebook/DifficultyFeedback.h"
#include "core/notebook/Saved.h"
#include "core/notebook/StoredReading.h"
#include "core/reading/ReadingMaker.h"
#include "core/reading/ReflectionReply.h"
#include "core/reading/SectionBreakContent.h"
#include "core/time/Calendar.h"
#include "platform/store/Record.h"

namespace dravin {

class Analytics;
class HeldSource;
class LearnerLanguage;
class ReadingService;
class ReviewStreak;
class Store;
class WordLevels;

// The model of one open reading in one reader window: the section on
// screen and how it is read (scroll, time on screen, look-ups), what the
// side panel shows, and what happens when a section ends: its measurement
// becomes learner evidence, the day counts for the streak, the learner says
// how hard the level was and may write what stayed with them, and a long
// source goes on to its next part. It starts at the reading's stored
// section. GUI thread only; the services outlive it.
class ReaderModel : public QObject {
  Q_OBJECT

 public:
  // What the side panel shows: the inline word card, a reflection's
  // feedback, the hint, the section break, the reflection prompt, or the
  // next part being made.
  enum class Panel { Card, Feedback, Hint, SectionBreak, Reflect, MakingPart };
  Q_ENUM(Panel)

  struct Services {
    Store& store;
    Analytics& analytics;
    ReadingService& reading;
    ReadingMaker::Services maker;
    const HeldSource& held;
    const LearnerLanguage& languages;
    const WordLevels& wordLevels;
    ReviewStreak& streak;
    LevelUp& levelUp;
    std::function<QDateTime()> now;
    Calendar calendar;
  };

  // Present only on the last section of a part that has a next part.
  using NextPart = ReadingNextPart;

  // The question the reflection prompt asks.
  static constexpr const char* kReflectionQuestion = "What was the main idea of this section?";

  using OpenLibrary = std::function<void(const std::optional<Saved>&)>;

  ReaderModel(store::Ref<StoredReading> reading, Services services, OpenLibrary openLibrary,
              QObject* parent = nullptr);
  ~ReaderModel() override;

  const store::Ref<StoredReading>& reading() const { return reading_; }
  const Article& article() const { return article_; }
  int index() const { return index_; }
  int sectionCount() const { return static_cast<int>(article_.sections.size()); }
  // The section on screen; an empty one for a reading without sections.
  const Section& section() const;
  bool isLastSection() const { return index_ + 1 >= sectionCount(); }
  double scrolled() const { return scrolled_; }
  int savedHere() const { return savedHere_; }
  int askedHere() const { return askedHere_; }
  const std::optional<LearnerModel::DifficultyFeedback>& answeredDifficulty() const { return answeredDifficulty_; }
  const std::optional<QString>& partFailure() const { return partFailure_; }
  const std::vector<LevelUp::Rise>& levelUps() const { return levelUps_; }
  ReadingMaker& maker() { return maker_; }
  const OpenLibrary& openLibrary() const { return openLibrary_; }

  Panel panel() const { return panel_; }
  void setPanel(Panel panel);
  // The pick the inline card shows, while the panel is the card.
  const std::optional<Selection>& card() const { return card_; }
  // The reflection being written.
  const QString& answer() const { return answer_; }
  void setAnswer(const QString& answer);
  bool closesAfterLevelUp() const { return closesAfterLevelUp_; }
  void setClosesAfterLevelUp(bool on) { closesAfterLevelUp_ = on; }
  // The check of the reflection last sent (none when it failed) and whether
  // it failed; the feedback panel shows it.
  const std::optional<Reflection::Reply>& feedback() const { return feedback_; }
  bool feedbackFailed() const { return feedbackFailed_; }
  bool isReflecting() const { return reflecting_; }

  // The section's measurement so far.
  double dwellSeconds() const;
  double reached() const { return reached_; }
  int lookups() const { return static_cast<int>(lookedUp_.size()); }

  bool asksDifficulty() const;
  void answerDifficulty(LearnerModel::DifficultyFeedback answer);
  QString reply(LearnerModel::DifficultyFeedback answer) const;
  // The reply to an answer about a reading at `level` (none: no level).
  static QString replyFor(LearnerModel::DifficultyFeedback answer, std::optional<CEFRLevel> level);

  std::optional<NextPart> nextPart() const;
  // What the section break shows now.
  SectionBreakContent sectionBreak() const;

  // A selection of the text: the word trimmed of spaces and punctuation;
  // nothing left, or a text too long for a card, is ignored. Otherwise the
  // inline card opens on it and the look-up is counted.
  void pick(const QString& word, const std::optional<QString>& sentence, const std::optional<QString>& paragraph);
  // A scroll fraction; a change of 0.005 or less is ignored, and the
  // section's furthest point and stored progress only rise.
  void didScroll(double fraction);
  // True starts the dwell clock; false adds the time since to the section.
  void setVisible(bool visible);
  // Moves to another section; ignored for the current one or one out of range.
  void jump(int to);
  // Checks for level rises, then moves to the next section, if any.
  void next();
  // Closes the section's measurement and turns it into evidence; once per
  // section, whatever calls it first (the window closing, quitting).
  void endSection();
  // The learner finished the section: it counts as completed and read to
  // the end, the day counts for the streak, and the section break shows.
  void finishSection();
  // The reader's inline card saved its text, or asked about it.
  void noteSaved();
  void noteAsked();
  // Sends the answer to be checked and shows its feedback; the reflection
  // is stored as soon as the check returns.
  void submitReflection();
  // The next part: opened when it is already here, else made from the held
  // source; on failure the section break shows why.
  void continueToNextPart();
  void checkLevelUp();
  // The level-up sheet was dismissed: the rises are cleared, and the window
  // closes when that was asked for.
  void dismissLevelUps();

  // Set by the shell: closes this reader's window; opens another reading.
  std::function<void()> closeWindow = [] {};
  std::function<void(const store::Ref<StoredReading>&)> openReading = [](const store::Ref<StoredReading>&) {};

 signals:
  void sectionChanged();
  void scrolledChanged();
  void panelChanged();
  void countsChanged();
  void difficultyChanged();
  void partFailureChanged();
  void levelUpsChanged();
  void feedbackChanged();
  void answerChanged();

 private:
  void beginSection();
  void addDwell();
  void moveTo(int to);
  QCoro::Task<void> reflect(QString answer);
  QCoro::Task<void> makeNextPart();
  store::Ref<StoredReading> storedNextPart() const;
  QString learningLanguage() const;

  store::Ref<StoredReading> reading_;
  Services services_;
  OpenLibrary openLibrary_;
  ReadingMaker maker_;
  Article article_;
  int index_ = 0;
  double scrolled_ = 0;
  int savedHere_ = 0;
  int askedHere_ = 0;
  std::optional<LearnerModel::DifficultyFeedback> answeredDifficulty_;
  std::optional<QString> partFailure_;
  std::vector<LevelUp::Rise> levelUps_;
  Panel panel_ = Panel::Hint;
  std::optional<Selection> card_;
  QString answer_;
  bool closesAfterLevelUp_ = false;
  std::optional<Reflection::Reply> feedback_;
  bool feedbackFailed_ = false;
  bool reflecting_ = false;

  // The section's measurement.
  std::optional<QDateTime> visibleSince_;
  double dwellSeconds_ = 0;
  double reached_ = 0;
  QStringList lookedUp_;
  bool completed_ = false;
  bool ended_ = false;
};

}  // namespace dravin
