#pragma once

#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/learner/LearnerPortrait.h"
#include "core/persona/PersonaStory.h"
#include "core/persona/PersonaStoryInput.h"

class QScrollArea;

namespace dravin {

class Analytics;
class Defaults;
class PersonaFeedbackCard;
class PersonaStoryWriter;
class ProfileModel;
class SyncRequester;

// The learner's persona story: the banner with the chapter label, the
// story's line and a greeting, then the story in scenes two to a row from
// 760 px (the learning map, one card per answered question, what cannot be
// told yet, the persona's name), when and from what it was written, and the
// feedback card. Without a story it shows what is happening instead:
// writing, failed with "Try again", or how much material is still needed.
// When it is shown it writes a new chapter if one is due.
class PersonaStoryPage : public QWidget {
  Q_OBJECT

 public:
  struct Parts {
    ProfileModel& model;
    PersonaStoryWriter& writer;
    const Defaults& defaults;
    SyncRequester& sync;
    Analytics& analytics;
    LearnerPortrait::Persona persona;
    std::function<void()> back;
    std::function<std::optional<QString>()> displayName;
    // The sample story instead of the stored one; nothing is ever asked.
    bool sample = false;
    std::optional<QString> feedbackAnswer;
  };

  struct Scene {
    QString id;  // "map", "voice", "works", "habit", "drawn", "unknown", "name"
    QString question;
    QString art;
    PersonaStory::Part part;
    QString text;  // the opening of the map, the unknown's text
  };

  enum class Status { Story, Writing, Failed, Enough, Material };

  PersonaStoryPage(Parts parts, QWidget* parent = nullptr);
  ~PersonaStoryPage() override;

  // The fixed story of the sample mode, written an hour before `now`.
  static PersonaStory sampleStory(const QDateTime& now);
  // "Your story", or "Your story · Chapter n" from two chapters that say something.
  static QString chapterLabel(const QList<PersonaChapter>& chapters);
  static std::vector<Scene> scenes(const PersonaStory& story, const QString& languageName);
  // The banner's line under the title.
  static QString greeting(const std::optional<QString>& name);

  std::optional<PersonaStory> story() const;
  PersonaStoryInput input() const;
  Status status() const;
  const QSet<QString>& openBasis() const { return openBasis_; }
  PersonaFeedbackCard* feedback() const { return feedback_; }

  // What the page shows on appearing, also for tests.
  void writeIfDue();
  void tryAgain();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void rebuild();
  QWidget* banner();
  QWidget* card(const Scene& scene, const PersonaStory& story);
  QWidget* statusCard(Status status, const PersonaStoryInput& input);

  Parts parts_;
  QScrollArea* scroll_;
  std::optional<PersonaStory> sample_;
  QSet<QString> openBasis_;
  PersonaFeedbackCard* feedback_ = nullptr;
  bool appeared_ = false;
  bool failed_ = false;   // a request of this page failed
  bool rebuildPending_ = false;
};

}  // namespace dravin
