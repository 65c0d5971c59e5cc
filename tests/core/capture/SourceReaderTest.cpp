/*
 * Checks how selected text is read from an application, together with its sentence, its paragraph
 * and where it came from. The first tests call the text functions directly on fake elements and a
 * fake clipboard. The SourceReaderRead tests then run a whole read and settle which source may
 * give the text: the focused element, a clipboard changed since the first press, the PRIMARY
 * selection or, for a custom shortcut, a copy sent to the application. The last tests cover
 * preparing browsers, probing a page and closing a window.
 */
#include "core/capture/SourceReader.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

#include "core/text/Graphemes.h"
#include "platform/accessibility/fake/FakeAccessibility.h"
#include "platform/clipboard/fake/FakeClipboard.h"
#include "support/Wait.h"

namespace dravin {
namespace {

QString repeated(const QString& unit, int times) {
  QString out;
  for (int i = 0; i < times; ++i) out += unit;
  return out;
}

// The sentence is looked for in the paragraph first, ignoring case. The given text serves as a
// hint when several sentences hold the selection, and as a replacement when none does. Even then
// it must hold the selected text itself, and it is returned without its outer spaces.
TEST(SourceReaderText, SentenceAround) {
  const QString word = QStringLiteral("fox");
  struct Case {
    const char* name;
    QString selected;
    QString paragraph;
    std::optional<QString> given;
    std::optional<QString> out;
  };
  // A sentence must be at least 4 characters longer than the selection and at most 400 long. For
  // "fox", the 6 characters of "fox ab" are too few and the 7 of "fox abc" are enough. The long
  // cases have 4 + 397 = 401 characters, which is refused, and 4 + 396 = 400, which is kept.
  const Case cases[] = {
      {"the sentence holding the word", word, QStringLiteral("A cat sat. The fox ran. A dog slept."), std::nullopt,
       QStringLiteral("The fox ran.")},
      {"case-insensitive", QStringLiteral("FOX"), QStringLiteral("The fox ran. Done."), std::nullopt,
       QStringLiteral("The fox ran.")},
      {"3 characters more is not a sentence", word, QStringLiteral("fox ab"), std::nullopt, std::nullopt},
      {"4 characters more is one", word, QStringLiteral("fox abc"), std::nullopt, QStringLiteral("fox abc")},
      {"the hint picks among several", word, QStringLiteral("One fox here. Another fox there."),
       QStringLiteral("  Another fox"), QStringLiteral("Another fox there.")},
      {"a hint found nowhere gives the first", word, QStringLiteral("One fox here. Another fox there."),
       QStringLiteral("Nothing like it"), QStringLiteral("One fox here.")},
      {"no sentence in the paragraph: the given one", word, QStringLiteral("nothing here"),
       QStringLiteral(" The fox again. "), QStringLiteral("The fox again.")},
      {"the given one must hold the word", word, QStringLiteral("nothing here"), QStringLiteral("No such animal."),
       std::nullopt},
      {"401 characters is too long", word, QStringLiteral("fox ") + repeated(QStringLiteral("a"), 397), std::nullopt,
       std::nullopt},
      {"400 characters is kept", word, QStringLiteral("fox ") + repeated(QStringLiteral("a"), 396), std::nullopt,
       QStringLiteral("fox ") + repeated(QStringLiteral("a"), 396)},
  };
  for (const Case& c : cases) EXPECT_EQ(SourceReader::sentence(c.selected, c.paragraph, c.given), c.out) << c.name;
}

TEST(SourceReaderText, SurroundingsInAPlainTextElement) {
  auto field = FakeElement::make(QStringLiteral("text"));
  const QString first = QStringLiteral("The fox ran far. It was quick.");
  field->value = first + QStringLiteral("\nA second fox line.\n");
  struct Case {
    const char* name;
    QString selected;
    std::optional<TextRange> range;
    std::optional<QString> sentence;
    std::optional<QString> paragraph;
  };
  // Ranges are a start and an end that is not included. The first line has 30 characters and its
  // line break, so the second starts at 31 and its "fox" covers 40 to 43. That range has to lead
  // to the second line although the same word also stands in the first.
  const Case cases[] = {
      {"the selected range's sentence and line", QStringLiteral("fox"), TextRange{4, 7}, QStringLiteral("The fox ran far."),
       first},
      {"the range in the second paragraph", QStringLiteral("fox"), TextRange{40, 43},
       QStringLiteral("A second fox line."), QStringLiteral("A second fox line.")},
      {"no range: the first occurrence", QStringLiteral("fox"), std::nullopt, QStringLiteral("The fox ran far."), first},
      {"a range past the end: the first occurrence", QStringLiteral("fox"), TextRange{400, 403},
       QStringLiteral("The fox ran far."), first},
      {"the second sentence of a line", QStringLiteral("It was"), TextRange{17, 23}, QStringLiteral("It was quick."),
       first},
  };
  for (const Case& c : cases) {
    field->selected = c.range;
    const auto around = SourceReader::surroundings(c.selected, *field);
    ASSERT_TRUE(around.has_value()) << c.name;
    EXPECT_EQ(around->first, c.sentence) << c.name;
    EXPECT_EQ(around->second, c.paragraph) << c.name;
  }

  // Two things give no surroundings at all: a selection that is not in the value, and one that
  // fills it. A value only slightly longer still gives a result, but without a sentence until it
  // has 4 characters more than the selection.
  field->selected.reset();
  EXPECT_FALSE(SourceReader::surroundings(QStringLiteral("wolf"), *field)) << "text not in the value";
  field->value = QStringLiteral("fox");
  EXPECT_FALSE(SourceReader::surroundings(QStringLiteral("fox"), *field)) << "selection as long as the value";
  field->value = QStringLiteral("ab fox");
  const auto shortOne = SourceReader::surroundings(QStringLiteral("fox"), *field);
  ASSERT_TRUE(shortOne);
  EXPECT_FALSE(shortOne->first) << "3 characters more";
  field->value = QStringLiteral("abc fox");
  EXPECT_EQ(SourceReader::surroundings(QStringLiteral("fox"), *field)->first, QStringLiteral("abc fox")) << "4 more";

  // Long texts are read around the selection; a paragraph reaching past
  // that window is still cut from its own start.
  const QString lead = repeated(QStringLiteral("a"), 20000) + QStringLiteral("\n");
  // The 20000 letters and the line break put the start of the short line at 20001, so "fox" covers
  // 20005 to 20008. The long runs on both sides must not reach the sentence or the paragraph.
  field->value = lead + QStringLiteral("The fox ran far.\n") + repeated(QStringLiteral("b"), 20000);
  field->selected = TextRange{20005, 20008};
  auto windowed = SourceReader::surroundings(QStringLiteral("fox"), *field);
  ASSERT_TRUE(windowed);
  EXPECT_EQ(windowed->first, QStringLiteral("The fox ran far."));
  EXPECT_EQ(windowed->second, QStringLiteral("The fox ran far."));
  // This is one paragraph of 9014 characters with the selection at its very end: 6 + 1800 * 5 + 4
  // gives 9010. The part that is kept must lie around the selection, not at the start of the
  // paragraph.
  field->value = QStringLiteral("Start ") + repeated(QStringLiteral("word "), 1800) + QStringLiteral("the fox.");
  field->selected = TextRange{9010, 9013};
  windowed = SourceReader::surroundings(QStringLiteral("fox"), *field);
  ASSERT_TRUE(windowed && windowed->second);
  EXPECT_TRUE(windowed->second->endsWith(QStringLiteral("word the fox."))) << "the paragraph around the selection";
  EXPECT_LE(windowed->second->size(), 1200);
  field->selected.reset();

  // The cut falls between words of 5 characters including the space, so little room is lost, and
  // the result must have more than 1190 characters. The text has no full stop, which makes it one
  // sentence far over the limit of 400.
  field->value = QStringLiteral("fox ") + repeated(QStringLiteral("word "), 300);  // 1504 characters
  const auto longOne = SourceReader::surroundings(QStringLiteral("fox"), *field);
  ASSERT_TRUE(longOne && longOne->second);
  EXPECT_LE(longOne->second->size(), 1200) << "a 1500-character paragraph is cut to 1200";
  EXPECT_GT(longOne->second->size(), 1190);
  EXPECT_TRUE(longOne->second->startsWith(QStringLiteral("fox word")));
  EXPECT_TRUE(longOne->second->endsWith(QStringLiteral(" word"))) << "cut where a word ends";
  EXPECT_FALSE(longOne->first) << "a sentence over 400 characters";

  // The selection alone is longer than the 1200 characters allowed, so it cannot be kept whole.
  // Its beginning has to survive: the 11 characters of "Before it. " are dropped and the cut falls
  // at the end.
  const QString selectedRun = repeated(QStringLiteral("long "), 300).trimmed();  // 1499 characters
  field->value = QStringLiteral("Before it. ") + selectedRun + QStringLiteral(" After it.");
  field->selected = TextRange{11, static_cast<int>(11 + selectedRun.size())};
  const auto longSelection = SourceReader::surroundings(selectedRun, *field);
  ASSERT_TRUE(longSelection && longSelection->second);
  EXPECT_LE(longSelection->second->size(), 1200) << "a selection longer than the limit";
  EXPECT_TRUE(longSelection->second->startsWith(QStringLiteral("long long")));
  field->selected.reset();
}

// Whether `part` stands in `whole` with no word cut at either side.
bool onWordBoundaries(const QString& part, const QString& whole) {
  const qsizetype at = whole.indexOf(part);
  if (at < 0) return false;
  const qsizetype end = at + part.size();
  // Looks only at the characters just outside the part. The two ends of the whole text count as
  // boundaries, and testing for them first keeps both index reads inside the string.
  return (at == 0 || !whole.at(at - 1).isLetterOrNumber()) && (end == whole.size() || !whole.at(end).isLetterOrNumber());
}

// A paragraph over 1200 characters is cut, and the cut has to keep the selection's complete
// sentence wherever it stands: first, last or in the middle. A paragraph that fits must come back
// unchanged.
TEST(SourceReaderText, TheParagraphKeptHoldsTheSelectionAndItsSentence) {
  const QString filler = repeated(QStringLiteral("Many words fill this page. "), 60);  // 1620 characters
  const QString sentence = QStringLiteral("The quick brown fox jumps over the lazy dog.");
  struct Case {
    const char* name;
    QString paragraph;
    bool whole;  // short enough to be kept whole
  };
  const Case cases[] = {
      {"near the end of a long paragraph", filler + sentence, false},
      {"at the start of a long paragraph", sentence + QStringLiteral(" ") + filler, false},
      {"in the middle of a long paragraph", filler + sentence + QStringLiteral(" ") + filler, false},
      {"in a long paragraph of a longer text", QStringLiteral("Title\n") + filler + sentence + QStringLiteral(" ") + filler +
                                                   QStringLiteral("\nEnd."), false},
      {"a short paragraph is kept whole", QStringLiteral("Short one. ") + sentence, true},
  };
  for (const Case& c : cases) {
    auto field = FakeElement::make(QStringLiteral("text"));
    field->value = c.paragraph;
    // The word stands only once in each of these paragraphs, so the first match is the one inside
    // the sentence.
    const int at = static_cast<int>(c.paragraph.indexOf(QStringLiteral("fox")));
    field->selected = TextRange{at, at + 3};
    const auto around = SourceReader::surroundings(QStringLiteral("fox"), *field);
    ASSERT_TRUE(around && around->second) << c.name;
    const QString& kept = *around->second;
    EXPECT_EQ(around->first, sentence) << c.name;
    EXPECT_TRUE(kept.contains(sentence)) << c.name;
    // The limit counts graphemes, the characters a reader sees, not the units of the string. For
    // this plain text the two numbers are the same, which lets the check on size below be compared
    // with it.
    EXPECT_LE(Graphemes::count(kept), 1200) << c.name;
    EXPECT_TRUE(onWordBoundaries(kept, c.paragraph)) << c.name;
    if (c.whole) {
      EXPECT_EQ(kept, c.paragraph) << c.name;
    } else {
      // Without a lower bound, a cut that kept nothing but the 44 characters of the sentence would
      // pass as well.
      EXPECT_GT(kept.size(), 1100) << c.name << ": the room is used";
    }
  }
}

// Builds a page in which a section holds a link and the link holds a static text. The selection
// sits on the link while the search starts at the static text, so it has to be found by going up
// through the parents. The sentence and the paragraph come from the link's granules, the pieces of
// text the browser itself reports.
TEST(SourceReaderText, WebSelectionAndItsBlock) {
  const QString markerParagraph = QStringLiteral("A short paragraph with the word.");
  auto page = FakeElement::make(QStringLiteral("document web"));
  auto section = page->add(FakeElement::make(QStringLiteral("section")));
  auto link = section->add(FakeElement::make(QStringLiteral("link")));
  auto leaf = link->add(FakeElement::make(QStringLiteral("static")));
  link->value = QStringLiteral("the word");
  link->selected = TextRange{4, 8};
  link->granules[static_cast<int>(TextGranularity::Sentence)] = QStringLiteral("With the word.");
  link->granules[static_cast<int>(TextGranularity::Paragraph)] = markerParagraph;

  struct Case {
    const char* name;
    QString blockText;
    QString paragraph;
  };
  // The text of the enclosing block takes the place of the browser's paragraph only if it is
  // longer and has at most 4000 characters. The browser's paragraph has 32 characters here, so a
  // block of 200 wins, while "short" and the block of 4001 leave the paragraph as it was.
  const Case cases[] = {
      {"a longer block replaces the paragraph", repeated(QStringLiteral("x"), 200), repeated(QStringLiteral("x"), 200)},
      {"a 4000-character block is used", repeated(QStringLiteral("y"), 4000), repeated(QStringLiteral("y"), 4000)},
      {"a 4001-character block is not", repeated(QStringLiteral("y"), 4001), markerParagraph},
      {"a shorter block is not", QStringLiteral("short"), markerParagraph},
  };
  for (const Case& c : cases) {
    section->value = c.blockText;
    const auto web = SourceReader::webSelection(leaf);  // the selection is found on an ancestor
    ASSERT_TRUE(web.has_value()) << c.name;
    EXPECT_EQ(web->text, QStringLiteral("word")) << c.name;
    EXPECT_EQ(web->sentence, QStringLiteral("With the word.")) << c.name;
    EXPECT_EQ(web->paragraph, c.paragraph) << c.name;
  }

  link->granules.remove(static_cast<int>(TextGranularity::Paragraph));
  link->granules[static_cast<int>(TextGranularity::Line)] = QStringLiteral("the line");
  section->value = QString();
  EXPECT_EQ(SourceReader::webSelection(leaf)->paragraph, QStringLiteral("the line")) << "the line without a paragraph";

  EXPECT_FALSE(SourceReader::block(page)) << "the whole page is no block";
  // After the loop e is the sixth static element below the paragraph and its parent is the fifth.
  // The two checks therefore stand on either side of the limit of five steps upwards.
  auto deep = FakeElement::make(QStringLiteral("paragraph"));
  std::shared_ptr<FakeElement> e = deep;
  for (int i = 0; i < 6; ++i) e = e->add(FakeElement::make(QStringLiteral("static")));
  EXPECT_FALSE(SourceReader::block(e)) << "six inline steps";
  EXPECT_EQ(SourceReader::block(e->parent()), deep) << "five inline steps";

  auto lone = FakeElement::make(QStringLiteral("paragraph"));
  EXPECT_FALSE(SourceReader::webSelection(lone)) << "no selection anywhere";
  // The field has a valid selection, so the refusal comes from its not being part of a page.
  auto field = FakeElement::make(QStringLiteral("text"));
  field->value = QStringLiteral("a field");
  field->selected = TextRange{0, 1};
  EXPECT_FALSE(SourceReader::webSelection(field)) << "a text field is no web page";
}

TEST(SourceReaderText, WebURLFromABrowsersCopy) {
  FakeClipboard clipboard;
  EXPECT_FALSE(SourceReader::webURL(clipboard, ClipboardMode::Clipboard));
  // An address in Chromium's own format is accepted with the chrome scheme too, while the last
  // check below refuses an about address in Firefox's format.
  clipboard.clipboard.formats = {{QStringLiteral("chromium/x-source-url"), QByteArray("chrome://settings/")}};
  EXPECT_EQ(SourceReader::webURL(clipboard, ClipboardMode::Clipboard), QUrl(QStringLiteral("chrome://settings/")));
  // Firefox's format holds UTF-16, hence two bytes for each unit of the string. The address is on
  // the first line and the page's title follows it, and only the address may be returned.
  const QString moz = QStringLiteral("https://example.org/a\nTitle");
  clipboard.clipboard.formats = {{QStringLiteral("text/x-moz-url-priv"),
                                  QByteArray(reinterpret_cast<const char*>(moz.utf16()), moz.size() * 2)}};
  EXPECT_EQ(SourceReader::webURL(clipboard, ClipboardMode::Clipboard), QUrl(QStringLiteral("https://example.org/a")));
  clipboard.clipboard.formats = {{QStringLiteral("text/x-moz-url-priv"), QByteArray("about:blank")}};
  EXPECT_FALSE(SourceReader::webURL(clipboard, ClipboardMode::Clipboard)) << "only http pages from Firefox";
}

// The reading road over fakes: an application in front with a tree, and
// the desktop's selections.
class SourceReaderRead : public ::testing::Test {
 protected:
  // The front application is process 4242 with window 77, and its text field has the focus but no
  // value or selection yet. Both front and apps[0] hold their own copy of app, so a test that
  // changes app must write it back to both. Setting the clipboard's primaryOwner to app.window
  // makes the PRIMARY selection belong to this application.
  void SetUp() override {
    app = Application{4242, QStringLiteral("Editor"), QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), 77};
    window = FakeElement::make(QStringLiteral("frame"));
    window->title = QStringLiteral("notes.txt - Editor");
    field = window->add(FakeElement::make(QStringLiteral("text")));
    accessibility.front = app;
    accessibility.apps = {{app, field, window, {window}, QStringLiteral("notes.txt - Editor")}};
  }
  // Runs one read of the front application to its end. The flag copying stands for a custom
  // shortcut, where the reader may send a copy itself. The time since is that of the first press
  // of a double copy and decides whether the clipboard counts as fresh.
  std::optional<Selection> read(bool copying, std::optional<quint32> since = std::nullopt) {
    return test::waitFor(reader.read(copying, std::nullopt, since));
  }

  FakeAccessibility accessibility;
  FakeClipboard clipboard;
  // Takes the two fakes above, so they must stay declared before it.
  SourceReader reader{accessibility, clipboard};
  Application app;
  std::shared_ptr<FakeElement> window;
  std::shared_ptr<FakeElement> field;
};

// The field alone gives the text, the sentence and the paragraph, which ends at the line break.
// The name and the desktop id come from the application, the title from its window. The document's
// address is a file, so it is reported as a document and not as a web page.
TEST_F(SourceReaderRead, ATextFieldsSelectionWithItsSource) {
  field->value = QStringLiteral("The quick fox jumps.\nNext line.");
  field->selected = TextRange{10, 13};
  window->document[QStringLiteral("DocURL")] = QStringLiteral("file:///home/learner/notes.txt");
  const auto s = read(false, 100);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->text, QStringLiteral("fox"));
  EXPECT_EQ(s->source.app, QStringLiteral("Editor"));
  EXPECT_EQ(s->source.desktopID, QStringLiteral("org.example.Editor"));
  EXPECT_EQ(s->source.windowTitle, QStringLiteral("notes.txt - Editor"));
  EXPECT_EQ(s->source.document, QUrl(QStringLiteral("file:///home/learner/notes.txt")));
  EXPECT_FALSE(s->source.web);
  EXPECT_EQ(s->sentence, QStringLiteral("The quick fox jumps."));
  EXPECT_EQ(s->paragraph, QStringLiteral("The quick fox jumps."));
  EXPECT_FALSE(s->readingID);
  EXPECT_EQ(accessibility.enabled, QList<qint64>{4242}) << "asked to build its tree";
}

// For this desktop id the text and the application's name are still reported, but the window title
// and the document are left out, although the tree offers both.
TEST_F(SourceReaderRead, APrivateApplicationKeepsItsTitleAndDocument) {
  app.desktopID = QStringLiteral("signal-desktop");
  accessibility.front = app;
  accessibility.apps[0].app = app;
  field->value = QStringLiteral("hello there friend");
  field->selected = TextRange{6, 11};
  window->document[QStringLiteral("DocURL")] = QStringLiteral("file:///secret.txt");
  const auto s = read(false, 100);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->text, QStringLiteral("there"));
  EXPECT_EQ(s->source.app, QStringLiteral("Editor"));
  EXPECT_FALSE(s->source.windowTitle);
  EXPECT_FALSE(s->source.document);
}

TEST_F(SourceReaderRead, AfterADoubleCopyTheClipboardCountsOnlyWhenChangedSinceTheFirstPress) {
  struct Case {
    const char* name;
    std::optional<quint32> clipboardSetAt;  // server time of the last copy
    bool primaryOwned;
    std::optional<QString> text;
  };
  // The first press is at 1000, and a clipboard set at that very moment already counts as fresh. A
  // fresh clipboard wins over PRIMARY. With a clipboard from 900, PRIMARY is used if the front
  // application's window owns it; otherwise nothing is returned, since the old clipboard text may
  // have nothing to do with the selection.
  const Case cases[] = {
      {"copied at the first press", 1000, false, QStringLiteral("fresh")},
      {"copied after it", 1200, true, QStringLiteral("fresh")},
      {"a stale clipboard, no PRIMARY: nothing", 900, false, std::nullopt},
      {"a stale clipboard: PRIMARY instead", 900, true, QStringLiteral("selected")},
      {"never copied: PRIMARY", std::nullopt, true, QStringLiteral("selected")},
  };
  for (const Case& c : cases) {
    // Assigned in place, so the reader goes on using the same object while its contents, owner and
    // counters start afresh.
    clipboard = FakeClipboard{};
    if (c.clipboardSetAt) clipboard.copy(QStringLiteral("fresh"), *c.clipboardSetAt);
    // The formats are set directly instead of through copy, which leaves the clipboard with a text
    // but without a time of change.
    if (!c.clipboardSetAt) clipboard.clipboard.formats = {{QStringLiteral("text/plain"), "stale"}};
    clipboard.primary.formats = {{QStringLiteral("text/plain"), "selected"}};
    clipboard.primaryOwner = c.primaryOwned ? app.window : 0;
    const auto s = read(false, 1000);
    EXPECT_EQ(s ? std::optional<QString>(s->text) : std::nullopt, c.text) << c.name;
    // After a double copy the user has already pressed the keys, so the reader must not send a
    // copy of its own.
    EXPECT_EQ(clipboard.copiesSent, 0) << c.name;
  }
}

// The selected text comes from the field in both reads, and only the page's address depends on the
// clipboard. An address left from a copy at 10 could belong to another page, so it is ignored;
// after a change at 1001, later than the first press at 1000, it is used.
TEST_F(SourceReaderRead, OnlyAFreshCopyNamesTheWebPage) {
  field->value = QStringLiteral("a word here");
  field->selected = TextRange{2, 6};
  clipboard.clipboard.formats = {{QStringLiteral("chromium/x-source-url"), "https://old.example/"}};
  clipboard.lastChange = 10;
  EXPECT_FALSE(read(false, 1000)->source.web) << "stale";
  clipboard.lastChange = 1001;
  EXPECT_EQ(read(false, 1000)->source.web, QUrl(QStringLiteral("https://old.example/")));
}

// Neither the field nor PRIMARY has a selection here, so the reader has to send a copy. It takes
// the text and the page's address from what the application put on the clipboard and then puts the
// earlier contents back. Both formats must return, not only the plain text.
TEST_F(SourceReaderRead, ACustomShortcutCopiesAndPutsTheClipboardBack) {
  const ClipboardSnapshot learners{{{QStringLiteral("text/plain"), "mine"}, {QStringLiteral("text/html"), "<i>mine</i>"}}};
  clipboard.clipboard = learners;
  clipboard.onCopy = [](FakeClipboard& c) {
    c.clipboard.formats = {{QStringLiteral("text/plain"), "copied word"},
                           {QStringLiteral("chromium/x-source-url"), "https://example.org/page"}};
    // The formats are replaced by hand above, so the counter has to be raised too for the fake to
    // look like a clipboard that has changed.
    ++c.changes;
  };
  const auto s = read(true);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->text, QStringLiteral("copied word"));
  EXPECT_EQ(s->source.web, QUrl(QStringLiteral("https://example.org/page")));
  EXPECT_EQ(clipboard.copiesSent, 1);
  EXPECT_EQ(clipboard.clipboard, learners);
}

// No onCopy is set, so the copy that is sent has no effect. The unchanged counter shows that the
// reader did not write the old contents back either, as there was nothing to undo.
TEST_F(SourceReaderRead, ACopyThatCopiesNothingLeavesTheClipboardUntouched) {
  clipboard.clipboard.formats = {{QStringLiteral("text/plain"), "mine"}};
  const quint64 before = clipboard.changes;
  EXPECT_FALSE(read(true));
  EXPECT_EQ(clipboard.copiesSent, 1);
  EXPECT_EQ(clipboard.changes, before);
}

// PRIMARY already holds the selection and belongs to the front window, so it can be read without
// sending keys to the application or replacing the clipboard.
TEST_F(SourceReaderRead, ACustomShortcutTakesPrimaryBeforeSendingAnyKey) {
  clipboard.primary.formats = {{QStringLiteral("text/plain"), "selected"}};
  clipboard.primaryOwner = app.window;
  const auto s = read(true);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->text, QStringLiteral("selected"));
  EXPECT_EQ(clipboard.copiesSent, 0);
}

// In a terminal, Ctrl+C interrupts the running program instead of copying. One sign is enough to
// hold the copy back: the element's role, a known window class or instance name, or a process that
// holds a pseudo-terminal. When the process is unknown and the tree shows no text, the window is
// treated like a terminal as well.
TEST_F(SourceReaderRead, NoCopyIsSentToATerminal) {
  struct Case {
    const char* name;
    QString windowClass;
    QString role;
    QString instance = {};
    bool holdsPseudoTerminal = false;
    // The expected verdict, not an input: true means that no copy may be sent.
    bool terminal = true;
    qint64 pid = 4242;
  };
  const Case cases[] = {
      {"the terminal role", QStringLiteral("SomeApp"), QStringLiteral("terminal")},
      {"a known terminal class", QStringLiteral("XTerm"), QStringLiteral("text")},
      {"a known terminal's desktop id", QStringLiteral("org.gnome.Ptyxis"), QStringLiteral("text")},
      {"a terminal Debian ships", QStringLiteral("Sakura"), QStringLiteral("filler")},
      {"a known instance name under a shared class", QStringLiteral("Shared-term"), QStringLiteral("filler"),
       QStringLiteral("urxvt")},
      {"a process holding a pseudo-terminal", QStringLiteral("Drawing"), QStringLiteral("drawing area"), QString(), true},
      {"an editor gets the copy", QStringLiteral("Editor"), QStringLiteral("text"), QStringLiteral("editor"), false,
       false},
      // No process to look at for a pseudo-terminal, and no text in a tree.
      {"a window of an unknown process", QStringLiteral("Editor"), QStringLiteral("filler"), QStringLiteral("editor"),
       false, true, 0},
  };
  for (const Case& c : cases) {
    clipboard = FakeClipboard{};
    app.windowClass = c.windowClass;
    app.instance = c.instance;
    app.pid = c.pid;
    accessibility.front = app;
    accessibility.apps[0].app = app;
    accessibility.pseudoTerminals = c.holdsPseudoTerminal ? QList<qint64>{app.pid} : QList<qint64>{};
    field->roleName = c.role;
    // No case returns a text, not even the editor, because the fake answers the copy with nothing.
    // Only the number of copies sent tells the cases apart.
    EXPECT_FALSE(read(true)) << c.name;
    EXPECT_EQ(clipboard.copiesSent, c.terminal ? 0 : 1) << c.name;
  }
}

// A focused element that shows its text but reports no selection is believed: nothing is selected,
// so any other text would be a wrong guess. This holds even for a fresh copy, as in the case where
// the whole line was copied. PRIMARY is used only if the element shows no text, or if it belongs
// to a page whose selection may sit on another element.
TEST_F(SourceReaderRead, AFocusedTextThatSaysNothingIsSelectedGivesNoCapture) {
  struct Case {
    const char* name;
    bool copying;
    bool takesText;  // the focused element shows a text
    bool onPage;     // it is part of a web page
    bool freshCopy;  // the learner's copy changed the clipboard
    std::optional<QString> text;
  };
  const Case cases[] = {
      {"a double copy: not the old PRIMARY", false, true, false, false, std::nullopt},
      {"a double copy that copied a line: nothing either", false, true, false, true, std::nullopt},
      {"a custom shortcut: no PRIMARY, no copy sent", true, true, false, false, std::nullopt},
      {"no text to read: PRIMARY after a double copy", false, false, false, false, QStringLiteral("selected")},
      {"no text to read: PRIMARY after a custom shortcut", true, false, false, false, QStringLiteral("selected")},
      {"a page's element: its selection may be elsewhere on the page", false, true, true, false,
       QStringLiteral("selected")},
  };
  for (const Case& c : cases) {
    clipboard = FakeClipboard{};
    clipboard.clipboard.formats = {{QStringLiteral("text/plain"), "old"}};
    // The time 1100 is later than the first press at 1000, so this copy counts as fresh and is
    // still not used.
    if (c.freshCopy) clipboard.copy(QStringLiteral("the whole line"), 1100);
    clipboard.primary.formats = {{QStringLiteral("text/plain"), "selected"}};
    clipboard.primaryOwner = app.window;
    // Makes a wrongly sent copy visible: it would put "copied" on the clipboard, a text that no
    // case expects.
    clipboard.onCopy = [](FakeClipboard& f) { f.copy(QStringLiteral("copied"), 2000); };
    auto focused = FakeElement::make(QStringLiteral("text"));
    if (c.takesText) focused->value = QStringLiteral("a text with a caret in it");
    auto page = FakeElement::make(QStringLiteral("document web"));
    if (c.onPage) {
      // Adding the element to the page makes the page its parent, which is how the reader can tell
      // that it belongs to a web page.
      page->add(focused);
      focused->roleName = QStringLiteral("paragraph");
    }
    accessibility.apps[0].focused = focused;
    const auto s = read(c.copying, 1000);
    EXPECT_EQ(s ? std::optional<QString>(s->text) : std::nullopt, c.text) << c.name;
    EXPECT_EQ(clipboard.copiesSent, 0) << c.name;
  }
}

// Without an application in front there is nothing to read. The second read is given its
// application directly, with the id of this very process, so its refusal does not come from the
// missing front application.
TEST_F(SourceReaderRead, NothingIsReadFromThisApplicationOrWithoutAnyApplication) {
  accessibility.front = std::nullopt;
  EXPECT_FALSE(read(true));
  Application self = app;
  self.pid = QCoreApplication::applicationPid();
  field->value = QStringLiteral("own text");
  field->selected = TextRange{0, 3};
  EXPECT_FALSE(test::waitFor(reader.read(true, self)));
  EXPECT_EQ(clipboard.copiesSent, 0);
}

// The browser's own sentence is used although the page's value does not contain it, so the value
// serves only to cut out the selected text. The address is an https one and is therefore reported
// as the web page, with its fragment, and not as a document.
TEST_F(SourceReaderRead, AWebPagesSelectionUsesTheBrowsersSentenceAndPage) {
  auto page = FakeElement::make(QStringLiteral("document web"));
  // The character U+FFFC stands in a text for an embedded object, such as a link or an image whose
  // words are kept in another element.
  page->value = QStringLiteral("Intro \uFFFC more");
  page->selected = TextRange{0, 5};
  page->granules[static_cast<int>(TextGranularity::Sentence)] = QStringLiteral("Intro to the topic.");
  page->granules[static_cast<int>(TextGranularity::Paragraph)] =
      QStringLiteral("Intro to the topic. Then something else entirely.");
  page->document[QStringLiteral("DocURL")] = QStringLiteral("https://example.org/article#part");
  accessibility.apps[0].focused = page;
  const auto s = read(false, 5);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->text, QStringLiteral("Intro"));
  EXPECT_EQ(s->sentence, QStringLiteral("Intro to the topic."));
  EXPECT_EQ(s->paragraph, QStringLiteral("Intro to the topic. Then something else entirely."));
  EXPECT_EQ(s->source.web, QUrl(QStringLiteral("https://example.org/article#part")));
  EXPECT_FALSE(s->source.document);
}

// A paragraph that comes from the browser follows the same rule as one cut from a text field. It
// has 1620 + 44 + 1 + 1620 = 3285 characters and is cut to 1200 around the selection, with the
// whole sentence kept and no word broken.
TEST_F(SourceReaderRead, AWebPagesLongParagraphIsKeptAroundTheSelection) {
  const QString filler = repeated(QStringLiteral("Many words fill this page. "), 60);
  const QString sentence = QStringLiteral("The quick brown fox jumps over the lazy dog.");
  const QString paragraph = filler + sentence + QStringLiteral(" ") + filler;
  auto page = FakeElement::make(QStringLiteral("document web"));
  page->value = paragraph;
  const int at = static_cast<int>(paragraph.indexOf(QStringLiteral("fox")));
  page->selected = TextRange{at, at + 3};
  page->granules[static_cast<int>(TextGranularity::Sentence)] = sentence;
  page->granules[static_cast<int>(TextGranularity::Paragraph)] = paragraph;
  accessibility.apps[0].focused = page;
  const auto s = read(false, 5);
  ASSERT_TRUE(s && s->paragraph);
  EXPECT_EQ(s->text, QStringLiteral("fox"));
  EXPECT_EQ(s->sentence, sentence);
  EXPECT_TRUE(s->paragraph->contains(sentence));
  EXPECT_LE(Graphemes::count(*s->paragraph), 1200);
  EXPECT_TRUE(onWordBoundaries(*s->paragraph, paragraph));
}

TEST_F(SourceReaderRead, TheWindowSystemsTitleComesFirstThenTheTreesWindow) {
  // Without a focused element the text has to come from the clipboard, which was set at 50 and so
  // counts as fresh for a read since 50.
  accessibility.apps[0].focused = nullptr;
  clipboard.copy(QStringLiteral("copied"), 50);
  accessibility.apps[0].title = QStringLiteral("shown title");
  EXPECT_EQ(read(false, 50)->source.windowTitle, QStringLiteral("shown title"));
  // Each step takes away the title used before it. With both gone the selection is still returned,
  // only without a title, and there is no sentence because no element shows the text around it.
  accessibility.apps[0].title.reset();
  EXPECT_EQ(read(false, 50)->source.windowTitle, QStringLiteral("notes.txt - Editor"));
  accessibility.apps[0].window = nullptr;
  const auto s = read(false, 50);
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->source.windowTitle);
  EXPECT_FALSE(s->sentence);
}

// A browser is asked to build its tree ahead of the first read. The request is made once for each
// process, and only after accessibility is enabled. Calling prepareBrowsers again must not repeat
// it.
TEST(SourceReaderBrowsers, PrepareAsksEachBrowserOnceAndWatchesActivations) {
  FakeAccessibility accessibility;
  FakeClipboard clipboard;
  SourceReader reader(accessibility, clipboard);
  const Application chromium{11, QStringLiteral("Chromium"), QStringLiteral("chromium"), QStringLiteral("Chromium"), 1};
  const Application brave{12, QStringLiteral("Brave"), QStringLiteral("brave-browser"), QStringLiteral("Brave-browser"), 2};
  const Application editor{13, QStringLiteral("Editor"), QStringLiteral("editor"), QStringLiteral("Editor"), 3};
  const Application chrome{14, QStringLiteral("Chrome"), QStringLiteral("google-chrome"), QStringLiteral("Google-chrome"), 4};
  accessibility.busEnabled = false;
  accessibility.apps = {{chromium, nullptr, nullptr, {}, {}}, {editor, nullptr, nullptr, {}, {}}};
  reader.prepareBrowsers();
  EXPECT_TRUE(accessibility.enabled.isEmpty()) << "nothing before trust";

  accessibility.busEnabled = true;
  reader.prepareBrowsers();
  reader.prepareBrowsers();
  EXPECT_EQ(accessibility.enabled, QList<qint64>{11});
  // Browsers started later are noticed when they are activated. The editor is passed over as it is
  // no browser, and Chromium was asked before, so only 12 and 14 join the list.
  accessibility.activate(brave);
  accessibility.activate(editor);
  accessibility.activate(chromium);
  accessibility.activate(chrome);
  EXPECT_EQ(accessibility.enabled, (QList<qint64>{11, 12, 14}));
}

// The probe describes in one line of text what it found on a page, or how far it got. It looks for
// a window by a part of its title, so "Article" finds "Article - Chromium", and then searches down
// the tree for the page, which here lies below a panel.
TEST(SourceReaderDiagnostics, ProbeAndCloseWindow) {
  FakeAccessibility accessibility;
  FakeClipboard clipboard;
  SourceReader reader(accessibility, clipboard);
  const Application browser{21, QStringLiteral("Chromium"), QStringLiteral("chromium"), QStringLiteral("Chromium"), 5};
  auto window = FakeElement::make(QStringLiteral("frame"));
  window->title = QStringLiteral("Article - Chromium");
  // The function add returns the element it was given, so the second call puts the page inside the
  // panel and page refers to the innermost element.
  auto page = window->add(FakeElement::make(QStringLiteral("panel")))->add(FakeElement::make(QStringLiteral("document web")));
  accessibility.apps = {{browser, nullptr, window, {window}, {}}};

  EXPECT_EQ(test::waitFor(reader.probe(browser, QStringLiteral("Missing"))),
            QStringLiteral("no window titled Missing: pid=21 status=ok trusted=true windows=[Article - Chromium]"));
  EXPECT_EQ(test::waitFor(reader.probe(browser, QStringLiteral("Article"))),
            QStringLiteral("no selected text marker range"));
  page->value = QStringLiteral("The fox ran.");
  page->selected = TextRange{4, 7};
  page->granules[static_cast<int>(TextGranularity::Sentence)] = QStringLiteral("The fox ran.");
  page->granules[static_cast<int>(TextGranularity::Paragraph)] = QStringLiteral("The fox ran. The end.");
  // The part after "given" is the browser's own sentence, and the part after "sentence" is the one
  // finally chosen; the two agree here.
  EXPECT_EQ(test::waitFor(reader.probe(browser, QStringLiteral("Article"))),
            QStringLiteral("text=fox | given=The fox ran. | sentence=The fox ran. | paragraph=The fox ran. The end."));

  // Closing needs a title to look for. The call without one is refused and leaves no entry, so the
  // list below holds just the title that was asked for, not the window's full title.
  EXPECT_FALSE(reader.closeWindow(browser, QString()));
  EXPECT_TRUE(reader.closeWindow(browser, QStringLiteral("Article")));
  EXPECT_EQ(accessibility.closed, QStringList{QStringLiteral("Article")});
}

}  // namespace
}  // namespace dravin
