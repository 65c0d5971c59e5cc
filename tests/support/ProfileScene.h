/*
 * Builds a learner's history and the profile page over it. The notebook owns the store and the
 * services; the story store, client, writer and model are built on these, and parts() hands them
 * all to a view. fill() writes through the notebook's context and saves once at its end. Its
 * records follow from the day number alone, apart from generated ids, so two scenes with the same
 * span show the same history.
 */
#pragma once

#include <QUrl>

#include <memory>

#include "app/profile/ProfileModel.h"
#include "app/profile/ProfileView.h"
#include "core/notebook/Capture.h"
#include "core/notebook/PracticeSession.h"
#include "core/persona/PersonaStoryClient.h"
#include "core/persona/PersonaStoryStore.h"
#include "core/persona/PersonaStoryWriter.h"
#include "support/PanelNotebook.h"

namespace dravin::test {

// The profile page and the persona story over a notebook of its own
// (tests, tools/screens and benchmarks): the story store in the test
// defaults, the story written by the API server at `api` (none: an address
// where nothing listens, so a request fails), events recorded and sync
// requests counted. "Now" is the notebook's, 2026-03-10 15:00 (UTC+1).
class ProfileScene {
 public:
  explicit ProfileScene(std::optional<QUrl> api = std::nullopt)
      : client(notebook.services.network, notebook.services.reachability,
               APIAddresses(api.value_or(QUrl(QStringLiteral("http://127.0.0.1:9/"))))) {}

  // How long the learner has used Dravin.
  enum class Span { New, Month, Year };

  // Readings, words with captures and practice, reflections, reading
  // evidence and practice sessions, day by day over the span up to now.
  void fill(Span span) {
    // New gives 0 days, so the loop below never runs and the notebook gets no records from it.
    const int days = span == Span::New ? 0 : span == Span::Month ? 30 : 365;
    const QStringList topics{QStringLiteral("Science"), QStringLiteral("Cooking"), QStringLiteral("History"),
                             QStringLiteral("Travel"), QStringLiteral("Technology"), QStringLiteral("Music")};
    const QStringList lemmas{QStringLiteral("tide"), QStringLiteral("whale"), QStringLiteral("harbour"),
                             QStringLiteral("to wander"), QStringLiteral("bread"), QStringLiteral("oven"),
                             QStringLiteral("empire"), QStringLiteral("ruin"), QStringLiteral("journey"),
                             QStringLiteral("ticket"), QStringLiteral("circuit"), QStringLiteral("melody")};
    const QDateTime end = now();
    // d is the number of days before now, so records go in from the oldest to yesterday; nothing
    // is added for today.
    for (int d = days; d > 0; --d) {
      // Over a month this drops days 3, 10, 17 and 24 and leaves 26 with records. The second rule
      // starts at day 41, so it only thins out the older part of a year.
      if (d % 7 == 3 || (d % 5 == 1 && d > 40)) continue;  // days off
      // Spreads the hours: for d = 7 the remainder is 3, so a 15:00 now gives 12:00 seven days
      // earlier.
      const QDateTime day = end.addDays(-d).addSecs(-3600 * (d % 4));
      auto reading = std::make_shared<StoredReading>();
      reading->title = QStringLiteral("%1: part %2").arg(topics[d % topics.size()]).arg(d);
      reading->topicRaw = topics[d % topics.size()];
      // Every sixth day is a video. There are six topics, so those days also land on index 0,
      // Science, and as multiples of 3 they stay unfinished below.
      reading->kindRaw = d % 6 == 0 ? QStringLiteral("video") : QStringLiteral("article");
      reading->addedAt = day;
      reading->lastOpenedAt = day.addSecs(600);
      if (d % 3 != 0) reading->finishedAt = day.addSecs(1500);
      // The evidence, capture and reflection below point to this reading by the id of the stored
      // object.
      auto stored = notebook.context().insert(reading);
      for (int s = 0; s < 2; ++s) {
        auto e = std::make_shared<LearnerEvidence>();
        e->dimension = QStringLiteral("reading");
        e->language = QStringLiteral("en");
        // Only a year reaches past day 200, so only there does the level rise from A2 to B1; a
        // month is B1 throughout.
        e->levelRaw = d > 200 ? QStringLiteral("A2") : QStringLiteral("B1");
        // At most one of the day's two records contradicts: for d = 8 it is the first, for d = 7
        // the second, for d = 5 neither.
        e->kindRaw = (d + s) % 4 == 0 ? QStringLiteral("contradicts") : QStringLiteral("supports");
        e->producer = QStringLiteral("reading-rule@1");
        e->observedAt = day.addSecs(300 * (s + 1));
        e->readingID = stored->id;
        e->sectionIndex = s;
        e->wordCount = 320;
        e->dwellSeconds = 90 + 30 * (d % 5);
        e->reached = 1;
        notebook.context().insert(e);
      }
      // Keeps the lemmas distinct. Days 1 to 12 use each listed lemma once at most; from 13 on the
      // day is appended, so d = 13 gives "whale13".
      const QString lemma = lemmas[d % lemmas.size()] + (d > lemmas.size() ? QString::number(d) : QString());
      auto word = notebook.context().insert(std::make_shared<Word>(lemma, day.addSecs(400)));
      word.edit()->review.reps = d % 4;
      word.edit()->review.lapses = d % 9 == 0 ? 1 : 0;
      auto capture = std::make_shared<Capture>(lemma, day.addSecs(400), std::nullopt, std::nullopt, std::nullopt,
                                               std::nullopt, QStringLiteral("reading"), stored->id);
      // The capture gets no insert call of its own; this link is what ties it to the stored word.
      capture->word.set(word);
      // A reflection every fourth day, and every second one of those, at multiples of 8, is also
      // marked as applied.
      if (d % 4 == 0) {
        auto reflection = std::make_shared<StoredReflection>(QStringLiteral("What was the main idea?"),
                                                             QStringLiteral("The text says %1 changes slowly.").arg(lemma),
                                                             std::nullopt, topics[d % topics.size()], stored->id);
        reflection->createdAt = day.addSecs(1600);
        reflection->graspRaw = QStringLiteral("clear");
        if (d % 8 == 0) reflection->appliedRaw = QStringLiteral("yes");
        notebook.context().insert(reflection);
      }
      if (d % 2 == 0) {
        auto practice = std::make_shared<PracticeSession>(QUuid::createUuid(), day.addSecs(2000), QStringLiteral("en"));
        practice->seconds = 300;
        notebook.context().insert(practice);
      }
    }
    notebook.save();
  }

  QDateTime now() const { return notebook.at(10, 15); }

  // The displayName function holds a pointer to this scene and reads the member at each call. A
  // test can therefore change the name after the view is made, but the scene must outlive whatever
  // holds the parts.
  ProfileView::Parts parts(bool story = false, bool sample = false, std::optional<QString> feedback = std::nullopt) {
    return ProfileView::Parts{
        .model = model,
        .store = *notebook.store,
        .writer = writer,
        .defaults = notebook.services.defaults,
        .sync = notebook.services.sync,
        .analytics = notebook.services.analytics,
        .displayName = [this] { return displayName; },
        .startOnStory = story,
        .sample = sample,
        .feedbackAnswer = std::move(feedback),
    };
  }
  std::unique_ptr<ProfileView> view(bool story = false, bool sample = false, std::optional<QString> feedback = std::nullopt) {
    return std::make_unique<ProfileView>(parts(story, sample, std::move(feedback)));
  }

  // Must stay the first member: those below take its services and context in their initialisers,
  // and members are built in the order of declaration and destroyed in reverse.
  PanelNotebook notebook;
  PersonaStoryStore stories{notebook.services.defaults};
  PersonaStoryClient client;
  PersonaStoryWriter writer{stories, client, notebook.services.learnerLanguage, notebook.services.sync,
                            notebook.services.analytics};
  ProfileModel model{notebook.context(), notebook.services.defaults, notebook.services.learnerLanguage,
                     notebook.services.streak, stories, [this] { return now(); }, notebook.calendar()};
  std::optional<QString> displayName = QStringLiteral("Ana");
};

}  // namespace dravin::test
