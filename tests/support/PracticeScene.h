#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QUrl>

#include <functional>
#include <memory>

#include "app/library/Router.h"
#include "app/review/AnswerSound.h"
#include "app/review/ReviewView.h"
#include "core/learner/LevelUp.h"
#include "core/notebookstore/Store.h"
#include "core/practice/ApplicationState.h"
#include "core/practice/PracticeQueue.h"
#include "core/practice/ReviewSignal.h"
#include "core/reading/ReadingService.h"
#include "core/review/ReviewRules.h"
#include "platform/defaults/DeveloperSwitches.h"
#include "platform/speech/fake/FakeSpeechRecognition.h"
#include "platform/store/Context.h"
#include "support/Services.h"
#include "support/TempDir.h"

namespace dravin::test {

// The practice page over a real notebook file (tests, tools/screens and
// benchmarks), with the API server at `server` (a closed port unless one is
// given) and a clock that is set by hand.
struct PracticeScene {
  explicit PracticeScene(QDateTime start, QUrl server = QUrl(QStringLiteral("http://127.0.0.1:9")))
      : store(open(dir, services)),
        now(std::move(start)),
        reading(services.network, services.reachability, server,
                ReadingService::Limits{.buildIdle = std::chrono::milliseconds(2000),
                                       .build = std::chrono::milliseconds(4000)}) {}

  TempDir dir;
  Services services;
  std::unique_ptr<Store> store;
  Defaults& defaults = services.defaults;
  FakeSpeechRecognition speech;
  ManualApplicationState application;
  QDateTime now;
  Calendar calendar{QTimeZone("Europe/Berlin")};
  ReviewRules rules{context(), defaults, services.streak, services.analytics, calendar};
  PracticeQueue practice{context(), defaults, services.learnerLanguage, speech, [this] { return now; }, calendar};
  LevelUp levelUp{context(), defaults, services.analytics};
  ReviewSignal signal{context(), practice, rules};
  DeveloperSwitches switches{defaults, {}, true};
  AnswerSound sound{defaults};
  ReadingService reading;
  Router router;

  store::Context& context() { return store->context(); }
  void save() {
    if (!context().save()) qFatal("practice: the save failed");
  }
  // Closes the notebook and opens it again, to read back what was saved;
  // only once no view is left (the parts above keep the old context).
  void reopen() {
    store.reset();
    store = open(dir, services);
  }
  static std::unique_ptr<Store> open(TempDir& dir, Services& services) {
    QString error;
    auto opened = services.openStore(dir.path(QStringLiteral("Dravin/Notebook.store")), &error);
    if (!opened) qFatal("practice: %s", qUtf8Printable(error));
    opened->setDefinesNewWords(false);
    return opened;
  }

  std::unique_ptr<ReviewView> makeView() {
    auto view = std::make_unique<ReviewView>(
        ReviewViewParts{
            .context = context(),
            .defaults = defaults,
            .switches = switches,
            .rules = rules,
            .queue = practice,
            .levelUp = levelUp,
            .analytics = services.analytics,
            .application = application,
            .signal = signal,
            .streak = services.streak,
            .sound = sound,
            .reading = reading,
            .meaningCode = [] { return QStringLiteral("es"); },
            .now = [this] { return now; },
            .calendar = calendar,
        },
        ReviewPageModel::Requests{[this] { return router.practiceRequested(); },
                                  [this] { router.setPracticeRequested(false); }});
    // As the root wires the page to its navigation.
    ReviewView* page = view.get();
    QObject::connect(&router, &Router::practiceRequestedChanged, page, [page] { page->model().requestChanged(); });
    view->resize(900, 760);
    return view;
  }
};

// Runs the event loop until `done` holds or `ms` pass; whether it held.
inline bool waitUntil(const std::function<bool()>& done, int ms = 5000) {
  const QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

}  // namespace dravin::test
