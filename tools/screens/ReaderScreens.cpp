/*
 * Builds the reader window and the new-reading dialog over fixture data, one function per picture.
 * Reader pictures are arranged through the scene's model before the view exists, so the view is
 * built over a finished state. Dialog pictures go the other way: the view is made first and its
 * fields are filled afterwards. Both paths let pending events run before they return the widget
 * with the fixtures it stands on.
 */
#include "ReaderScreens.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/reader/NewReadingModel.h"
#include "app/reader/NewReadingView.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/documents/fake/FakeDocumentReader.h"
#include "support/ReaderScene.h"

namespace dravin::screens {

namespace {

using test::ReaderScene;
using Panel = ReaderModel::Panel;
using F = LearnerModel::DifficultyFeedback;

// Handling one event can post another, so a single pass may leave work behind. Five passes give
// such follow-ups a turn, but nothing here waits for timers or slow work.
void settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// The reader at a width and a text-size step, in the state `arrange` leaves it.
Shown reader(int width, int step, const std::function<void(ReaderScene&)>& arrange = {},
             ReaderScene::Shape shape = {}) {
  auto scene = std::make_shared<ReaderScene>(shape);
  // Stored ahead of both arrange and makeView, so whichever reads the text size finds this step.
  scene->services.defaults.set(DefaultsKeys::readerSize, qint64(step));
  // The default is an empty function, and calling one throws, hence the test.
  if (arrange) arrange(*scene);
  Shown shown;
  shown.widget = scene->makeView();
  shown.fixtures = scene;
  shown.width = width;
  shown.height = 780;
  settle();
  return shown;
}

// A reading of one part of three, whose rest is held here or not.
void asPart(ReaderScene& scene, bool held) {
  // One id ties the reading to its stored text: the same value goes into the reading's seriesID
  // and is the key of the held text below.
  const QString series = QStringLiteral("series-mill");
  scene.reading.edit([&](StoredReading& r) {
    r.seriesID = series;
    r.partIndex = 1;
    r.partCount = 3;
  });
  // With held false nothing is written under the series, and that is the sole difference between
  // the next-part and the part-elsewhere pictures.
  if (held) scene.held.write(series, ReaderScene::story().join(QStringLiteral("\n\n")).repeated(60));
  // Goes to the last section, counted from zero: with 4 sections this jumps to 3. A
  // finishSection() after it then ends the part and not just a section.
  scene.model->jump(scene.model->sectionCount() - 1);
}

Shown sectionBreak(const std::function<void(ReaderScene&)>& before, const std::function<void(ReaderScene&)>& after = {}) {
  // The order makes the picture: `before` chooses the section to end, two saves and one question
  // are noted, finishSection() opens the break, and `after` acts on the open break. Both functions
  // are copied into the lambda and may be empty.
  return reader(1180, 3, [before, after](ReaderScene& scene) {
    if (before) before(scene);
    scene.model->noteSaved();
    scene.model->noteSaved();
    scene.model->noteAsked();
    scene.model->finishSection();
    if (after) after(scene);
  });
}

// The new-reading dialog in a mode.
struct DialogShown {
  // Lives behind one shared pointer, because the dialog's model is given services from the scene
  // as well as the document reader.
  ReaderScene scene;
  FakeDocumentReader documents;
};

Shown dialog(const NewReadingRequest& request, const std::function<void(NewReadingView&)>& arrange = {}) {
  auto fixtures = std::make_shared<DialogShown>();
  auto* model = new NewReadingModel(
      request, NewReadingModel::Services{*fixtures->scene.CardScene::reading, fixtures->scene.modelServices().maker,
                                         fixtures->documents, fixtures->scene.services.learnerLanguage});
  auto view = std::make_unique<NewReadingView>(model);
  // Runs on the finished view, unlike in reader(), because it fills in fields that exist only once
  // the view does.
  if (arrange) arrange(*view);
  Shown shown;
  shown.widget = std::move(view);
  shown.fixtures = fixtures;
  // No height is set, so it stays 0 and the dialog keeps its preferred one.
  shown.width = 560;
  settle();
  return shown;
}

}  // namespace

// Entries hold functions, so building the table creates no scene; each call of an entry makes a
// new one.
std::vector<Screen> readerScreens() {
  return {
      {QStringLiteral("reader-narrow"), QStringLiteral("the reader at 900 px, text size 3, with the hint"),
       [] { return reader(900, 3); }},
      {QStringLiteral("reader"), QStringLiteral("the reader at 1180 px, text size 3, a second section scrolled"),
       [] { return reader(1180, 3, [](ReaderScene& s) { s.model->jump(1); }); }},
      {QStringLiteral("reader-wide"), QStringLiteral("the reader at 1600 px, text size 3"), [] { return reader(1600, 3); }},
      {QStringLiteral("reader-large-text"), QStringLiteral("the reader at 1180 px, text size 7"),
       [] { return reader(1180, 7); }},
      {QStringLiteral("reader-card"), QStringLiteral("the reader with the inline word card of a pick"),
       [] {
         // The translation is put in place before the pick, which asks for the same word. The pick
         // also carries its sentence and the story's first paragraph.
         return reader(1180, 3, [](ReaderScene& s) {
           s.translated(QStringLiteral("sluice"), QStringLiteral("compuerta"));
           s.model->pick(QStringLiteral("sluice"), QStringLiteral("Every morning the miller opened the sluice."),
                         ReaderScene::story().front());
         });
       }},
      {QStringLiteral("reader-break-section"), QStringLiteral("the section break after a section that is not the last"),
       [] { return sectionBreak({}); }},
      {QStringLiteral("reader-break-answered"), QStringLiteral("the section break once the level was answered"),
       [] { return sectionBreak({}, [](ReaderScene& s) { s.model->answerDifficulty(F::Right); }); }},
      {QStringLiteral("reader-break-whole"), QStringLiteral("the section break at the end of a whole reading"),
       [] { return sectionBreak([](ReaderScene& s) { s.model->jump(s.model->sectionCount() - 1); }); }},
      {QStringLiteral("reader-break-next-part"), QStringLiteral("the section break at the end of part 1 of 3"),
       [] { return sectionBreak([](ReaderScene& s) { asPart(s, true); }); }},
      {QStringLiteral("reader-break-part-elsewhere"),
       QStringLiteral("the section break when the next part can only be made on another device"),
       [] { return sectionBreak([](ReaderScene& s) { asPart(s, false); }); }},
      {QStringLiteral("reader-reflect"), QStringLiteral("the reflection prompt with an answer being written"),
       [] {
         return reader(1180, 3, [](ReaderScene& s) {
           s.model->setAnswer(QStringLiteral("The river that fed the mill could also take it away."));
           s.model->setPanel(Panel::Reflect);
         });
       }},
      {QStringLiteral("reader-feedback"), QStringLiteral("the feedback panel when the check failed"),
       [] { return reader(1180, 3, [](ReaderScene& s) { s.model->setPanel(Panel::Feedback); }); }},
      {QStringLiteral("reader-making-part"), QStringLiteral("the next part being written"),
       [] { return reader(1180, 3, [](ReaderScene& s) { s.model->setPanel(Panel::MakingPart); }); }},
      {QStringLiteral("new-reading-link"), QStringLiteral("the new-reading dialog with a link"),
       [] {
         return dialog(NewReadingRequest::forLink(QStringLiteral("https://www.theguardian.com/travel/lisbon"), false));
       }},
      {QStringLiteral("new-reading-text"), QStringLiteral("the new-reading dialog with pasted text"),
       [] {
         // The text travels in the request, while the title is typed into the view's own field, as
         // a user would do it.
         NewReadingRequest request;
         request.kind = NewReadingRequest::Kind::Text;
         request.text = ReaderScene::story().join(QStringLiteral("\n\n"));
         return dialog(request, [](NewReadingView& v) { v.titleField()->setText(QStringLiteral("The Mill")); });
       }},
      {QStringLiteral("new-reading-file"), QStringLiteral("the new-reading dialog in file mode, a bad file refused"),
       [] {
         // The path names no real file and the fake reader is given no document for it, so the
         // dialog has something to refuse.
         NewReadingRequest request;
         request.kind = NewReadingRequest::Kind::File;
         request.file = QUrl::fromLocalFile(QStringLiteral("/nonexistent/notes.odt"));
         return dialog(request);
       }},
      {QStringLiteral("new-reading-making"), QStringLiteral("the new-reading dialog while the reading is made"),
       [] {
         // Nothing arranges this view: the true passed here, where the plain link entry passes
         // false, is what leads to the making state.
         return dialog(NewReadingRequest::forLink(QStringLiteral("https://example.org/story"), true));
       }},
  };
}

}  // namespace dravin::screens
