/*
 * Builds the practice page's pictures: the start screen, single cards, run summaries and the
 * level-up dialog. Cards are reached the way a run reaches them: a session begins with one item,
 * the view puts up its card, and the card is then answered or left alone. Summaries and level-ups
 * skip the session and are made straight from figures written here. Pictures that need a notebook
 * get their own, so an answer in one never shows in another.
 */
#include "ReviewScreens.h"

#include <QApplication>
#include <QTextEdit>

#include "app/review/BuildCard.h"
#include "app/review/LevelUpSheet.h"
#include "app/review/PracticeSummary.h"
#include "app/review/RecallCard.h"
#include "app/review/ReflectCards.h"
#include "core/learner/LevelStep.h"
#include "core/notebook/Capture.h"
#include "core/notebook/StoredReflection.h"
#include "core/notebook/Word.h"
#include "platform/defaults/DefaultsKeys.h"
#include "support/PracticeScene.h"

namespace dravin::screens {

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 700;

// RecallAnswered and BuildChecked begin with the same item as Recall and Build, and differ in what
// is done to the card afterwards.
enum class Card { Recall, RecallAnswered, Expression, Build, BuildChecked, Agree, Applied };

struct PracticeFixtures {
  // Starts from the real clock, so the dates below are set relative to the scene's now and keep
  // their distance from it on whatever day the tool runs.
  PracticeFixtures() : scene(QDateTime::currentDateTime()) {
    const QStringList lemmas{"apprivoiser", "emprunter", "rêver", "bouder", "flâner", "chuchoter"};
    const QStringList meanings{"to tame", "to borrow", "to dream", "to sulk", "to stroll", "to whisper"};
    // The two lists are read by the same index and have to stay equally long and in the same
    // order.
    for (int i = 0; i < lemmas.size(); ++i) {
      // The first word dates from 12 days ago, the next from 11, and the sixth from 7, since i
      // runs from 0 to 5.
      auto w = std::make_shared<Word>(lemmas[i], scene.now.addDays(-12 + i));
      w->definition.meaning = meanings[i];
      w->language = QStringLiteral("en");
      w->setDefinitionState(DefinitionState::Ready);
      // The capture reuses the word's own first date, so the two agree. The first word alone gets
      // a sentence.
      w->captures.append(std::make_shared<Capture>(
          lemmas[i], w->firstCapturedAt, std::nullopt, std::nullopt, std::nullopt,
          i == 0 ? std::optional<QString>(QStringLiteral("Le renard voulait qu'on l'apprivoise.")) : std::nullopt,
          QStringLiteral("desktop"), std::nullopt));
      // Keeps what insert() returns, in list order; card() relies on the positions, 0 for
      // "apprivoiser" and 4 for "flâner".
      words.push_back(scene.context().insert(w));
    }
    // Three days with the last one yesterday: the streak is still running, but today has not been
    // counted yet.
    scene.defaults.set(DefaultsKeys::streakDays, qint64(3));
    scene.defaults.set(DefaultsKeys::streakLastDay, scene.now.addDays(-1));
    scene.defaults.set(DefaultsKeys::streakGoal, qint64(7));
    scene.save();
  }
  // Declared before the words, so the references into its store are gone before the scene is
  // destroyed.
  test::PracticeScene scene;
  std::vector<store::Ref<Word>> words;
};

Shown shownView(std::shared_ptr<PracticeFixtures> fixtures, std::unique_ptr<QWidget> widget) {
  Shown shown;
  shown.fixtures = fixtures;
  shown.widget = std::move(widget);
  shown.width = kWidth;
  shown.height = kHeight;
  return shown;
}

std::function<Shown()> start() {
  return [] {
    auto fixtures = std::make_shared<PracticeFixtures>();
    return shownView(fixtures, fixtures->scene.makeView());
  };
}

std::function<Shown()> card(Card which) {
  return [which] {
    auto fixtures = std::make_shared<PracticeFixtures>();
    test::PracticeScene& scene = fixtures->scene;
    auto view = scene.makeView();
    const auto& w = fixtures->words;
    BuildSentence sentence{QStringLiteral("translate:word:renard"), QStringLiteral("The fox wanted to be tamed."),
                           QStringLiteral("en"), QStringLiteral("El zorro quería ser domesticado."), std::nullopt,
                           QStringLiteral("From your notebook")};
    // Made for every card but inserted only in the case that shows it, so the other cards'
    // notebooks hold just the six words. The same goes for the note below.
    auto idea = std::make_shared<Word>(QStringLiteral("You become responsible for what you have tamed."), scene.now);
    auto note = std::make_shared<StoredReflection>(
        QStringLiteral("What does the fox teach?"), QStringLiteral("That friendship takes time"),
        QStringLiteral("Time spent on something makes it matter."), QStringLiteral("The Little Prince"), std::nullopt);
    switch (which) {
      case Card::Recall:
      case Card::RecallAnswered:
        // The number after the options is the right one's index from zero: 1 is "to tame", the
        // meaning of "apprivoiser".
        view->session().begin({ReviewItem::word(w[0], Choices{{"to borrow", "to tame", "to dream", "to sulk"}, 1})});
        break;
      case Card::Expression:
        // Here the options are words, and index 1 is "flâner", the word at position 4. Thin spaces
        // set the gap off from its neighbours.
        view->session().begin({ReviewItem::expression(
            w[4], QStringLiteral("Le dimanche, on aime \u2009_____\u2009 le long de la Seine."),
            Choices{{"chuchoter", "flâner", "bouder", "rêver"}, 1})});
        break;
      case Card::Build:
      case Card::BuildChecked: view->session().begin({ReviewItem::translate(sentence)}); break;
      case Card::Agree:
        scene.context().insert(idea);
        view->session().begin({ReviewItem::agree(idea)});
        break;
      case Card::Applied:
        scene.context().insert(note);
        view->session().begin({ReviewItem::applied(note)});
        break;
    }
    // Has to follow begin(), which decides what kind of card is up; the casts below then find out
    // which one it is.
    QWidget* body = view->card()->body();
    // Index 2 is "to dream" while 1 is right, so the card shows a wrong pick. The cast is used
    // unchecked and depends on a recall item having a RecallCard as its body.
    if (which == Card::RecallAnswered) qobject_cast<RecallCard*>(body)->pick(2);
    if (auto* build = qobject_cast<BuildCard*>(body)) {
      // The tiles may not be there at first: the card is left to finish preparing before its bank
      // is read.
      test::waitUntil([build] { return build->state() != BuildCard::State::Preparing; });
      if (which == Card::BuildChecked) {
        // A wrong order: the verdict shows the sentence.
        for (const auto& tile : build->bank()->tiles) build->pickTile(tile);
        build->check();
      } else if (build->bank()) {
        // One tile from each end of the bank is picked, leaving the sentence unfinished and
        // unchecked.
        build->pickTile(build->bank()->tiles.front());
        build->pickTile(build->bank()->tiles.back());
      }
    }
    // The cast gives null for other bodies, so this step passes them by. The text is typed but not
    // submitted.
    if (auto* agree = qobject_cast<AgreeCard*>(body)) {
      agree->answer()->setPlainText(QStringLiteral("Yes. Caring for a plant every day made it mine."));
    }
    return shownView(fixtures, std::move(view));
  };
}

std::function<Shown()> summary(bool accuracy, bool stopped) {
  return [accuracy, stopped] {
    ReviewTally tally;
    tally.answered = 7;
    // Four right of five checked makes 80 percent; the other case has a single checked answer.
    // Both keep seven answered, the sum of the families below: 5 + 1 + 1.
    tally.checked = accuracy ? 5 : 1;
    tally.right = accuracy ? 4 : 1;
    tally.byFamily = {{ReviewFamily::Recall, 5}, {ReviewFamily::Translate, 1}, {ReviewFamily::Reflect, 1}};
    // A stopped run carries the same 7 as the tally, against 10; a run that was not stopped passes
    // nothing.
    const auto content = SummaryContent::make(
        tally, 212, stopped ? std::optional<ReviewSession::Stopped>(ReviewSession::Stopped{7, 10}) : std::nullopt);
    // No fixtures are attached, because the summary is built from the content alone.
    Shown shown;
    shown.widget = std::make_unique<PracticeSummary>(content);
    shown.width = kWidth;
    shown.height = kHeight;
    return shown;
  };
}

std::function<Shown()> levelUp(bool several) {
  return [several] {
    auto fixtures = std::make_shared<PracticeFixtures>();
    // Each label has to be one that fromLabel() can read, since its result is dereferenced without
    // a check.
    std::vector<LevelUp::Rise> rises{
        {LearnerSkill::Vocabulary, *LevelStep::fromLabel(QStringLiteral("B1.1")),
         *LevelStep::fromLabel(QStringLiteral("B1.2")), 14, 1, QStringLiteral("en")}};
    if (several) {
      // The rise without a skill stands for the overall level and goes in front, so the order
      // becomes overall, vocabulary, reading.
      rises.insert(rises.begin(), {std::nullopt, *LevelStep::fromLabel(QStringLiteral("A2.3")),
                                   *LevelStep::fromLabel(QStringLiteral("B1.1")), 31, 3, QStringLiteral("en")});
      rises.push_back({LearnerSkill::Reading, *LevelStep::fromLabel(QStringLiteral("A2.3")),
                       *LevelStep::fromLabel(QStringLiteral("B1.1")), 9, 1, QStringLiteral("en")});
    }
    Shown shown;
    shown.fixtures = fixtures;
    // The sheet is given the scene's sound, which is why a whole practice scene is kept alive for
    // it.
    shown.widget = std::make_unique<LevelUpSheet>(rises, fixtures->scene.sound);
    shown.width = LevelUpSheet::kWidth;
    return shown;
  };
}

}  // namespace

std::vector<Screen> reviewScreens() {
  return {
      {QStringLiteral("practice-start"), QStringLiteral("the practice page's start screen with six due words and a streak"),
       start()},
      {QStringLiteral("practice-recall"), QStringLiteral("a recall card before its answer"), card(Card::Recall)},
      {QStringLiteral("practice-recall-answered"), QStringLiteral("a recall card after a wrong pick"),
       card(Card::RecallAnswered)},
      {QStringLiteral("practice-expression"), QStringLiteral("an expression's recall card with its gapped sentence"),
       card(Card::Expression)},
      {QStringLiteral("practice-build"), QStringLiteral("the sentence-building card with two tiles picked"),
       card(Card::Build)},
      {QStringLiteral("practice-build-checked"), QStringLiteral("the sentence-building card after a wrong check"),
       card(Card::BuildChecked)},
      {QStringLiteral("practice-agree"), QStringLiteral("the agree card with an answer typed"), card(Card::Agree)},
      {QStringLiteral("practice-applied"), QStringLiteral("the applied card"), card(Card::Applied)},
      {QStringLiteral("practice-summary"), QStringLiteral("the summary of a run with accuracy"), summary(true, false)},
      {QStringLiteral("practice-summary-no-accuracy"),
       QStringLiteral("the summary of a stopped run with one checked answer"), summary(false, true)},
      {QStringLiteral("practice-level-up"), QStringLiteral("the level-up dialog with one rise"), levelUp(false)},
      {QStringLiteral("practice-level-ups"), QStringLiteral("the level-up dialog led by the overall level"),
       levelUp(true)},
  };
}

}  // namespace dravin::screens
