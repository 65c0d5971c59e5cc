/*
 * Turns a state of the profile or story page into a function that builds that page on demand.
 * Calling the function fills a fresh scene, makes the view over it and then drives the page's own
 * model to the wanted step. The order matters: the notebook is filled before the view is made, and
 * feedback is given after it. The finished widget leaves together with its scene, which it needs
 * for as long as it lives.
 */
#include "ProfileScreens.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QTcpServer>

#include "app/profile/PersonaFeedbackCard.h"
#include "app/profile/PersonaStoryPage.h"
#include "support/ProfileScene.h"

namespace dravin::screens {

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 1400;

enum class State { New, Month, Year, Writing, Failed, Material, Story, Asking, Choosing, Thanked };

// The scene over a server on this computer that takes the story's request
// and never answers: the page is drawn while it writes.
struct SlowScene {
  // Listening comes first because no port is named: the system picks a free one, and serverPort()
  // knows it only afterwards.
  static QUrl listening(QTcpServer& server) {
    server.listen(QHostAddress::LocalHost);
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()));
  }
  // Must stay above the scene, whose initializer already calls listen() on it; members are built
  // in this order and destroyed in reverse.
  QTcpServer silent;
  test::ProfileScene scene{listening(silent)};
};

std::function<Shown()> profile(State state) {
  return [state] {
    std::shared_ptr<SlowScene> slow = state == State::Writing ? std::make_shared<SlowScene>() : nullptr;
    // For the slow case the pointer aims at the scene inside SlowScene but shares ownership of the
    // whole, so the server lives as long as the scene does.
    std::shared_ptr<test::ProfileScene> scene =
        slow ? std::shared_ptr<test::ProfileScene>(slow, &slow->scene) : std::make_shared<test::ProfileScene>();
    using Span = test::ProfileScene::Span;
    switch (state) {
      case State::New:
      case State::Material: scene->fill(Span::New); break;
      case State::Year: scene->fill(Span::Year); break;
      case State::Month:
      case State::Writing:
      case State::Failed:
      case State::Story:
      case State::Asking:
      case State::Choosing:
      case State::Thanked: scene->fill(Span::Month); break;
    }
    // Starts from the new learner's data and adds one titled article, saved before the view is
    // made.
    if (state == State::Material) {
      auto reading = std::make_shared<StoredReading>();
      reading->title = QStringLiteral("A first article");
      scene->notebook.context().insert(reading);
      scene->notebook.save();
    }
    const bool onStory = state != State::New && state != State::Month && state != State::Year;
    const bool sample = state == State::Story || state == State::Asking || state == State::Choosing || state == State::Thanked;
    std::optional<QString> answer;
    // Choosing opens with an answer already stored; the other states pass none.
    if (state == State::Choosing) answer = QStringLiteral("wrong");
    auto view = scene->view(onStory, sample, answer);
    if (PersonaStoryPage* page = view->storyPage()) {
      if (state == State::Writing || state == State::Failed) {
        page->writeIfDue();
        // The request to nowhere fails at once; wait for it unless the
        // writing card is what is drawn.
        const QDeadlineTimer limit(5000);
        // Spins for at most five seconds while the writer is busy, then goes on whatever the
        // outcome. In the Writing state the condition is false at once, so the request stays open.
        while (state == State::Failed && scene->writer.writing() && !limit.hasExpired()) {
          QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        QCoreApplication::processEvents();
      }
      // Ticks two reasons and one part on top of the stored answer, without sending anything here.
      if (state == State::Choosing && page->feedback()) {
        auto& model = page->feedback()->model();
        model.toggle(PersonaChapter::Reason::Generic);
        model.toggle(PersonaChapter::Reason::Tone);
        model.togglePart(QStringLiteral("habit"));
        model.setShared(true);
      }
      if (state == State::Thanked && page->feedback()) page->feedback()->model().choose(PersonaChapter::Rating::Right);
    }
    Shown shown;
    shown.widget = std::move(view);
    shown.fixtures = scene;
    shown.width = kWidth;
    // The feedback card sits under the story: tall enough to show it.
    const bool feedback = state == State::Asking || state == State::Choosing || state == State::Thanked;
    // Asking, Choosing and Thanked get 2100, Year and Month 1500, and the remaining five states
    // kHeight.
    shown.height = feedback ? 2100 : state == State::Year || state == State::Month ? 1500 : kHeight;
    return shown;
  };
}

}  // namespace

// Calling profile() here merely stores the state; no scene or server exists until an entry's
// function runs.
std::vector<Screen> profileScreens() {
  return {
      {QStringLiteral("profile-new"), QStringLiteral("the profile page of a learner who has not read yet"), profile(State::New)},
      {QStringLiteral("profile-month"), QStringLiteral("the profile page after a month of reading"), profile(State::Month)},
      {QStringLiteral("profile-year"), QStringLiteral("the profile page after a year of reading"), profile(State::Year)},
      {QStringLiteral("story-writing"), QStringLiteral("the story page while the story is being written"), profile(State::Writing)},
      {QStringLiteral("story-failed"), QStringLiteral("the story page after the request failed"), profile(State::Failed)},
      {QStringLiteral("story-material"), QStringLiteral("the story page waiting for more material"), profile(State::Material)},
      {QStringLiteral("story-scenes"), QStringLiteral("the story page showing the sample story in scenes"), profile(State::Story)},
      {QStringLiteral("feedback-asking"), QStringLiteral("the feedback card asking"), profile(State::Asking)},
      {QStringLiteral("feedback-choosing"), QStringLiteral("the feedback card with reasons ticked"), profile(State::Choosing)},
      {QStringLiteral("feedback-thanked"), QStringLiteral("the feedback card after \"Spot on\""), profile(State::Thanked)},
  };
}

}  // namespace dravin::screens
