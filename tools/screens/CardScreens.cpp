/*
 * Builds the word card's screens, from a plain lookup to a saved word, a conversation and the
 * inline card. Each builder makes its own CardShown and first gives the scene its answers and
 * earlier lookups, then creates the model, then drives the model with calls such as save() or
 * startAsking(). show() comes last: it puts a CardView on a padded holder and returns it together
 * with the CardShown it depends on. lookup() and savedWord() hold the setup that several screens
 * share.
 */
#include "CardScreens.h"

#include <QCoreApplication>
#include <QVBoxLayout>

#include "app/card/CardView.h"
#include "app/widgets/Palette.h"
#include "core/notebook/Lookup.h"
#include "core/notebook/Word.h"
#include "support/CardScene.h"

namespace dravin::screens {

namespace {

using test::CardScene;

// A card and what it stands on.
struct CardShown {
  // Declared before the model, so the model is destroyed first and never outlives the store and
  // services it was made with.
  CardScene scene;
  std::unique_ptr<CardModel> model;
};

// A source with a desktop ID and no web address; article() is the reverse, for the screens that
// need a page.
Source editor() {
  Source source;
  source.app = QStringLiteral("Text Editor");
  source.desktopID = QStringLiteral("org.gnome.TextEditor");
  source.windowTitle = QStringLiteral("Letters from Lisbon.txt — Text Editor");
  return source;
}

Source article() {
  Source source;
  source.app = QStringLiteral("Firefox");
  source.web = QUrl(QStringLiteral("https://www.theguardian.com/travel/lisbon"));
  source.windowTitle = QStringLiteral("A weekend in Lisbon — Mozilla Firefox");
  return source;
}

// Leaves the selection's sentence untouched; savedWord() sets that field itself before it makes
// the model.
Selection selectionOf(const QString& text, const Source& source, std::optional<QString> paragraph = std::nullopt) {
  Selection selection;
  selection.text = text;
  selection.source = source;
  selection.paragraph = std::move(paragraph);
  return selection;
}

void settleWork() {
  // One handled event may post another, so the queue is worked off several times. processEvents()
  // returns when nothing is pending, so this does not wait for timers that are not due yet.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// The card on a light grey ground with room for its shadow.
Shown show(std::shared_ptr<CardShown> card, bool inlineCard = false) {
  // The holder owns the layout and the view through Qt's parent relation, so handing over the
  // holder hands over the whole tree.
  auto holder = std::make_unique<QWidget>();
  holder->setAutoFillBackground(true);
  QPalette pal = holder->palette();
  pal.setColor(QPalette::Window, Palette::cream());
  holder->setPalette(pal);
  auto* layout = new QVBoxLayout(holder.get());
  // With the fixed-size constraint below, the holder follows the card's size hint plus 28 on each
  // side: a card 300 wide gives a holder 356 wide.
  layout->setContentsMargins(28, 28, 28, 28);
  // The floating card has its own width; the inline one takes the reader's.
  if (!inlineCard) layout->setSizeConstraint(QLayout::SetFixedSize);
  // Dereferences the model, so every builder has to set card->model before it calls show().
  auto* view = new CardView(*card->model, card->scene.viewServices(), [] {}, inlineCard, holder.get());
  layout->addWidget(view);
  Shown shown;
  shown.widget = std::move(holder);
  // The view was built on the model and the scene's services, so they have to live as long as the
  // widget.
  shown.fixtures = card;
  return shown;
}

// `earlier` counts the card's own lookup too. With 3 the loop runs for i = 1 and 2 and records two
// lookups, which makes the card the third; with 1 it records none.
std::shared_ptr<CardShown> lookup(const QString& text, const Source& source, const QString& translation, int earlier) {
  auto card = std::make_shared<CardShown>();
  // The translation is registered before the model exists, so it is there whenever the model asks
  // for it.
  card->scene.translated(text, translation);
  for (int i = 1; i < earlier; ++i) card->scene.store->recordLookup(text, source);
  card->model = card->scene.model(selectionOf(text, source));
  return card;
}

Shown lookupWord() {
  return show(lookup(QStringLiteral("threshold"), editor(), QStringLiteral("umbral"), 3));
}

Shown lookupPhrase() {
  return show(lookup(QStringLiteral("take off"), editor(), QStringLiteral("despegar"), 1));
}

Shown lookupSentence() {
  return show(lookup(QStringLiteral("The old tram climbs slowly through the narrow streets of Alfama."), article(),
                     QStringLiteral("El viejo tranvía sube despacio por las estrechas calles de Alfama."), 1));
}

// No translation is registered for this word, unlike in lookup(), so the card stays at the point
// where it waits for one.
Shown translating() {
  auto card = std::make_shared<CardShown>();
  card->model = card->scene.model(selectionOf(QStringLiteral("harbour"), editor()));
  return show(card);
}

Shown translationNote() {
  auto card = std::make_shared<CardShown>();
  // Both kinds of recognition get the same answer, German, so the outcome does not depend on which
  // of them the model asks.
  card->scene.recogniser.answerConstrained(QStringLiteral("Schwelle"), {QStringLiteral("de"), 0.95});
  card->scene.recogniser.answerOpen(QStringLiteral("Schwelle"), {QStringLiteral("de"), 0.99});
  // Assembled by hand from the scene's parts instead of through scene.model(), so
  // prepareTranslation() has to be called explicitly below.
  card->model = std::make_unique<CardModel>(selectionOf(QStringLiteral("Schwelle"), editor()),
                                            [](const std::optional<Saved>&) {}, *card->scene.store,
                                            card->scene.services.language, *card->scene.reading,
                                            *card->scene.translation);
  card->model->prepareTranslation();
  // Lets the queued recognition and translation work finish, so that the note is in the model
  // before the card is built.
  settleWork();
  return show(card);
}

// Digits alone are a text the notebook does not take, so save() leaves the model with a refusal
// for the card to show.
Shown refused() {
  auto card = lookup(QStringLiteral("12345"), editor(), QStringLiteral("12345"), 1);
  card->model->save();
  return show(card);
}

Shown pageNudge() {
  auto card = std::make_shared<CardShown>();
  // Two other words looked up on the same page come first, so \"narrow\" is the third from that
  // article when the card offers to read it.
  for (const char* seen : {"tram", "hill"}) card->scene.store->recordLookup(QString::fromLatin1(seen), article());
  card->scene.translated(QStringLiteral("narrow"), QStringLiteral("estrecho"));
  card->model = card->scene.model(selectionOf(QStringLiteral("narrow"), article()));
  return show(card);
}

Shown asking() {
  auto card = std::make_shared<CardShown>();
  card->scene.translated(QStringLiteral("threshold"), QStringLiteral("umbral"));
  // The turns are registered under the same text as the selection and before the model is made.
  // The answers contain bold, italics, code, a list and a link, so the card has each of these to
  // render.
  card->scene.conversation(
      QStringLiteral("threshold"),
      {{QStringLiteral("How is it different from similar words?"),
        QStringLiteral("A **threshold** is the strip under a door, and by extension the *point* where something "
                       "begins. *Limit* is where something ends; `threshold` is where it starts.")},
       {QStringLiteral("Give me more examples"),
        QStringLiteral("- She paused on the threshold.\n- The pain threshold is different for everyone.\n- "
                       "[More in a dictionary](https://en.wiktionary.org/wiki/threshold)")}});
  card->model = card->scene.model(selectionOf(QStringLiteral("threshold"), editor(),
                                              QStringLiteral("She stood on the threshold of the old house.")));
  // Marks the word as saved without going through save(), and does so before the conversation
  // opens.
  card->model->setSavedWord(true);
  card->model->startAsking();
  return show(card);
}

// Saves the word through the model and then writes the definition straight into the saved record,
// so any state can be shown without a lookup of the meaning.
std::shared_ptr<CardShown> savedWord(DefinitionState state, std::optional<QString> meaning) {
  auto card = std::make_shared<CardShown>();
  card->scene.translated(QStringLiteral("ran"), QStringLiteral("corrió"));
  Selection selection = selectionOf(QStringLiteral("ran"), editor());
  selection.sentence = QStringLiteral("She ran down the hill to catch the last tram.");
  card->model = card->scene.model(selection);
  card->model->save();
  // Only a saved word has these fields. If save() left nothing, or left something other than a
  // word, the card is returned without them.
  if (const auto& saved = card->model->saved(); saved && saved->asWord()) {
    auto word = saved->asWord();
    word.edit()->lemma = QStringLiteral("run");
    word.edit()->definition.pronunciation = QStringLiteral("/rʌn/");
    word.edit()->definition.pos = QStringLiteral("verb");
    word.edit()->definition.meaning = std::move(meaning);
    word.edit()->setDefinitionState(state);
  }
  return card;
}

Shown savedReady() {
  return show(savedWord(DefinitionState::Ready, QStringLiteral("to move quickly on foot, faster than walking")));
}
// Pending and Failed both come without a meaning; the state alone tells the two cards apart.
Shown savedPending() { return show(savedWord(DefinitionState::Pending, std::nullopt)); }
Shown savedEmpty() { return show(savedWord(DefinitionState::Ready, QString())); }
Shown savedFailed() { return show(savedWord(DefinitionState::Failed, std::nullopt)); }

Shown savedSentence() {
  auto card = lookup(QStringLiteral("The old tram climbs slowly through the narrow streets of Alfama."), article(),
                     QStringLiteral("El viejo tranvía sube despacio por las estrechas calles de Alfama."), 1);
  // savedWord() is not used here, since a sentence has no lemma or definition to fill in.
  card->model->save();
  return show(card);
}

Shown inlineCard() {
  Shown shown = show(lookup(QStringLiteral("threshold"), editor(), QStringLiteral("umbral"), 1), true);
  // An inline card has no fixed-size constraint in show(), so the width has to come from here. Of
  // 480, the margins take 56 and leave 424 for the card.
  shown.width = 480;
  return shown;
}

}  // namespace

// The functions are listed, not called, so no scene exists until a screen is built.
std::vector<Screen> cardScreens() {
  return {
      {QStringLiteral("card-lookup-word"), QStringLiteral("the word card of a word, looked up for the third time"), lookupWord},
      {QStringLiteral("card-lookup-phrase"), QStringLiteral("the word card of a phrase"), lookupPhrase},
      {QStringLiteral("card-lookup-sentence"), QStringLiteral("the sentence card from a web page"), lookupSentence},
      {QStringLiteral("card-translating"), QStringLiteral("a word card while the translation runs"), translating},
      {QStringLiteral("card-translation-note"), QStringLiteral("a word card whose language cannot be translated here"),
       translationNote},
      {QStringLiteral("card-refused"), QStringLiteral("a word card whose text cannot be saved"), refused},
      {QStringLiteral("card-page-nudge"), QStringLiteral("a word card offering to read its page"), pageNudge},
      {QStringLiteral("card-ask"), QStringLiteral("the conversation about a saved word, with its turns"), asking},
      {QStringLiteral("card-saved-ready"), QStringLiteral("a saved word with its meaning"), savedReady},
      {QStringLiteral("card-saved-pending"), QStringLiteral("a saved word whose meaning is being looked up"), savedPending},
      {QStringLiteral("card-saved-empty"), QStringLiteral("a saved word whose meaning was not found"), savedEmpty},
      {QStringLiteral("card-saved-failed"), QStringLiteral("a saved word whose meaning has not arrived"), savedFailed},
      {QStringLiteral("card-saved-sentence"), QStringLiteral("a saved sentence"), savedSentence},
      {QStringLiteral("card-inline"), QStringLiteral("the card as the reader shows it, inline"), inlineCard},
  };
}

}  // namespace dravin::screens
