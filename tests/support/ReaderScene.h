#pragma once

#include <QDateTime>
#include <QTimeZone>

#include <memory>

#include "app/reader/ReaderModel.h"
#include "app/reader/ReaderView.h"
#include "app/shell/ReaderReading.h"
#include "core/learner/LevelUp.h"
#include "core/learner/WordLevels.h"
#include "core/reading/HeldSource.h"
#include "platform/windowfocus/fake/FakeWindowFocus.h"
#include "support/CardScene.h"

namespace dravin::test {

// The reading of a scene: its sections, paragraphs in each, and level.
struct ReaderShape {
  int sections = 3;
  int paragraphs = 8;
  QString level = QStringLiteral("B1");
};

// A reading in a reader, over the word card's scene (its notebook, an
// English learner, fake translation and voice, no API server): the reading's
// sections, a reader model over it and its view with the inline card made as
// the shell makes it. Header-only, so tests, tools/screens and the benchmark
// draw the same reader.
class ReaderScene : public CardScene {
 public:
  using Shape = ReaderShape;

  // The paragraphs the scene's readings are made of, in turn.
  static QStringList story() {
    return {
        QStringLiteral("The mill stood at the bend of the river, where the water slowed and turned green under the "
                       "willows. Every morning the miller opened the sluice, and the old wheel began to turn."),
        QStringLiteral("His children liked the evenings best. When the work was done they sat on the warm stones "
                       "of the bank and watched the light go from gold to grey on the water."),
        QStringLiteral("Nobody in the village could remember a time without the mill. Their grandparents had "
                       "carried grain to it, and so had the grandparents of their grandparents."),
        QStringLiteral("One spring the river rose higher than anyone had seen. It covered the road, then the "
                       "garden, and at last it reached the first step of the miller's door."),
    };
  }

  explicit ReaderScene(Shape shape = {}) {
    QList<StoredSection> sections;
    const QStringList paragraphs = story();
    for (int i = 0; i < shape.sections; ++i) {
      StoredSection s;
      s.heading = i == 0 ? std::nullopt : std::optional<QString>(QStringLiteral("The flood, part %1").arg(i + 1));
      s.minutes = 2 + i;
      for (int p = 0; p < shape.paragraphs; ++p) s.paragraphs << paragraphs[(i + p) % paragraphs.size()];
      sections << s;
    }
    auto made = std::make_shared<StoredReading>(QUuid::createUuid(), QStringLiteral("The Mill on the River"),
                                                QStringLiteral("article"), QStringLiteral("Example Stories"),
                                                std::nullopt, std::nullopt, sections, 3 * shape.sections + 3);
    if (!shape.level.isEmpty()) made->targetLevelRaw = shape.level;
    reading = store->context().insert(std::move(made));
    store->context().save();
    levelUp = std::make_unique<LevelUp>(store->context(), services.defaults, services.analytics);
    model = std::make_unique<ReaderModel>(reading, modelServices(), [](const std::optional<Saved>&) {});
  }
  ~ReaderScene() {
    view.reset();
    model.reset();
  }

  ReaderModel::Services modelServices() {
    return ReaderModel::Services{
        .store = *store,
        .analytics = services.analytics,
        .reading = *CardScene::reading,
        .maker = ReadingMaker::Services{*CardScene::reading, *store, held, services.defaults, services.learnerLanguage},
        .held = held,
        .languages = services.learnerLanguage,
        .wordLevels = levels,
        .streak = services.streak,
        .levelUp = *levelUp,
        .now = [] { return QDateTime::currentDateTimeUtc(); },
        .calendar = Calendar(QTimeZone::utc())};
  }
  ReaderView::InlineCard inlineCard() {
    return ReaderReading::inlineCard(CardController::Services{*store, services.language, *CardScene::reading,
                                                              *translation, services.analytics, connectivity, sites,
                                                              speaker, focus});
  }
  // The view over the model, not shown.
  std::unique_ptr<ReaderView> makeView() {
    return std::make_unique<ReaderView>(*model, services.defaults, connectivity, inlineCard());
  }

  HeldSource held{dir.filePath(QStringLiteral("Held"))};
  WordLevels levels;
  FakeWindowFocus focus;
  store::Ref<StoredReading> reading;
  std::unique_ptr<LevelUp> levelUp;
  std::unique_ptr<ReaderModel> model;
  std::unique_ptr<ReaderView> view;
};

}  // namespace dravin::test
