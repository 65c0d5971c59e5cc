#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "app/profile/ProfileModel.h"

class QScrollArea;
class QStackedLayout;

namespace dravin {

class Analytics;
class Defaults;
class PersonaStoryPage;
class PersonaStoryWriter;
class PillButton;
class Store;
class SyncRequester;

// The learner's profile: the persona banner with the streak and the way to
// the story, the activity card with its tiles and day grid, then the
// language and "How you learn" cards and the knowledge and timeline cards
// side by side from 760 px. "Read your story" shows the story page in
// place of the whole page; its back button brings the profile back. Drawn
// again from the notebook whenever it saves, and when the stored story
// changes. It only reads.
class ProfileView : public QWidget {
  Q_OBJECT

 public:
  struct Parts {
    ProfileModel& model;
    Store& store;
    PersonaStoryWriter& writer;
    const Defaults& defaults;
    SyncRequester& sync;
    Analytics& analytics;
    // The signed-in learner's name, when the account has one.
    std::function<std::optional<QString>()> displayName;
    // The developer switches: open on the story, show the sample story,
    // and the feedback card's answer in the sample.
    bool startOnStory = false;
    bool sample = false;
    std::optional<QString> feedbackAnswer;
  };

  explicit ProfileView(Parts parts, QWidget* parent = nullptr);
  ~ProfileView() override;

  bool showingStory() const { return story_ != nullptr; }
  PersonaStoryPage* storyPage() const { return story_; }
  PillButton* storyButton() const { return storyButton_; }
  const ProfileModel::Overview& shown() const { return overview_; }

  void showStory();
  void showProfile();
  // Builds the page again from the records.
  void refresh();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* build(const ProfileModel::Overview& overview);
  QWidget* hero(const ProfileModel::Overview& overview, const LearnerPortrait::Persona& persona);
  QWidget* activity(const ProfileModel::Overview& overview);
  QWidget* languageCard(const ProfileModel::Overview& overview);
  QWidget* traitsCard(const LearnerPortrait::Persona& persona);
  QWidget* knowledgeCard(const LearnerPortrait& portrait);
  QWidget* timelineCard(const LearnerPortrait& portrait);
  void scheduleRefresh();

  Parts parts_;
  QStackedLayout* stack_;
  QScrollArea* scroll_;
  PersonaStoryPage* story_ = nullptr;
  PillButton* storyButton_ = nullptr;
  ProfileModel::Overview overview_;
  bool refreshPending_ = false;
};

}  // namespace dravin
