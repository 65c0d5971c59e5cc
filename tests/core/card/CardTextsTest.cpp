/*
 * Checks where the lookup card lands on the screen and which texts it shows. The placement tests
 * pass an anchor point, a card size and a screen rectangle to CardPlacement and compare exact
 * coordinates. The text tests pass small Source values, words and sentences to free functions and
 * compare the strings, ranges and enum values that come back. The tests share no state, and
 * several loop over a table and print the row's label when it fails.
 */
#include "core/card/CardTexts.h"

#include <gtest/gtest.h>

#include "core/card/CardPlacement.h"

namespace dravin {
namespace {

using namespace CardTexts;

// The card starts 24 px left of the anchor and 18 px below it: (400, 300) gives (376, 318). If it
// would run past the bottom it goes 18 px above instead: from y 990 the lower edge would be 990 +
// 18 + 200 = 1208, so the top becomes 990 - 18 - 200 = 772. Sideways the card is clamped: 5 - 24 =
// -19 becomes 8, and 1279 - 24 = 1255 becomes 1280 - 380 - 8 = 892.
TEST(CardPlacement, FollowsThePointerAndStaysInsideTheScreen) {
  const QRectF screen(0, 0, 1280, 1000);
  const QSizeF card(380, 200);
  struct Case {
    const char* name;
    QPointF anchor;
    QPointF expected;
  };
  const std::vector<Case> cases = {
      {"below and left of the pointer", {400, 300}, {376, 318}},
      {"near the bottom it flips above the pointer", {400, 990}, {376, 772}},
      {"flipped above, it keeps 8 px from the top", {400, 150}, {376, 168}},
      {"at the left edge it keeps 8 px inside", {5, 300}, {8, 318}},
      {"at the right edge it keeps 8 px inside", {1279, 300}, {892, 318}},
  };
  for (const Case& c : cases) EXPECT_EQ(CardPlacement::origin(c.anchor, card, screen), c.expected) << c.name;
  // A card wider than the screen: the right edge wins.
  EXPECT_EQ(CardPlacement::origin({100, 100}, QSizeF(400, 100), QRectF(0, 0, 300, 800)).x(), 300 - 400 - 8);
  // A short screen: above the pointer, but never above the top's inset.
  EXPECT_EQ(CardPlacement::origin({100, 150}, card, QRectF(0, 0, 800, 300)).y(), 8);
  // On a second screen to the right, with its own available area.
  EXPECT_EQ(CardPlacement::origin({1300, 40}, card, QRectF(1280, 30, 1000, 700)), QPointF(1288, 58));
}

TEST(CardPlacement, MovesOnlyByMoreThanHalfAPixel) {
  EXPECT_FALSE(CardPlacement::move({100, 100}, {100.5, 99.5}));
  EXPECT_EQ(CardPlacement::move({100, 100}, {100.6, 100}), QPointF(100.6, 100));
  EXPECT_EQ(CardPlacement::move({100, 100}, {100, 98}), QPointF(100, 98));
}

TEST(CardPlacement, ReplacingFromTheSameAnchorFlipsAGrownCard) {
  const QRectF screen(0, 0, 1280, 1000);
  const QPointF anchor(400, 700);
  const QPointF small = CardPlacement::origin(anchor, QSizeF(380, 200), screen);
  // 718 + 200 = 918 still fits on the screen, but 718 + 400 = 1118 does not, so the top becomes
  // 700 - 18 - 400 = 282. Both calls start from the pointer position and not from the card's last
  // corner, which keeps x at 376.
  const QPointF grown = CardPlacement::origin(anchor, QSizeF(460, 400), screen);
  EXPECT_EQ(small, QPointF(376, 718));
  EXPECT_EQ(grown, QPointF(376, 282)) << "the grown card goes above the same pointer position";
}

TEST(CardTexts, EnglishOrdinals) {
  const std::vector<std::pair<qint64, const char*>> cases = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},  {4, "4th"},
                                                             {11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21st"},
                                                             {22, "22nd"}, {111, "111th"}, {102, "102nd"}};
  // The last two digits decide before the last one: 11, 12, 13 and 111 take "th", while 21, 22 and
  // 102 follow their final digit.
  for (const auto& [n, expected] : cases) EXPECT_EQ(ordinal(n), QString::fromLatin1(expected)) << n;
}

TEST(CardTexts, TheLookupCountLineStartsAtTheSecondLookup) {
  // A first lookup gives no line at all, not an empty one, so the result has to be tested before
  // it is used.
  EXPECT_FALSE(lookupCountLine(1));
  EXPECT_EQ(lookupCountLine(2), QStringLiteral("2nd time you looked this up"));
  EXPECT_EQ(lookupCountLine(3), QStringLiteral("3rd time you looked this up"));
  EXPECT_EQ(lookupCountLine(11), QStringLiteral("11th time you looked this up"));
  EXPECT_EQ(lookupCountLine(22), QStringLiteral("22nd time you looked this up"));
}

// The web address wins over the title and the application, and a document's file name wins over
// the application. A window title is used after the application's name is cut from its end:
// "notes.txt - Text Editor" leaves "notes.txt".
TEST(CardTexts, TheSourceLineNamesWhereTheTextCameFrom) {
  Source web;
  web.app = QStringLiteral("Firefox");
  web.web = QUrl(QStringLiteral("https://www.theguardian.com/world"));
  web.windowTitle = QStringLiteral("World news — Mozilla Firefox");
  Source document;
  document.app = QStringLiteral("Document Viewer");
  document.document = QUrl::fromLocalFile(QStringLiteral("/home/me/Books/Lisbon.pdf"));
  Source titled;
  titled.app = QStringLiteral("Text Editor");
  titled.windowTitle = QStringLiteral("notes.txt - Text Editor");
  Source nameOnly;
  nameOnly.app = QStringLiteral("Text Editor");
  // The title holds nothing but the application's name, so the line falls back to that name.
  nameOnly.windowTitle = QStringLiteral("Text Editor");
  EXPECT_EQ(sourceLine(Source::typed()), QStringLiteral("You typed this"));
  // Typed text has a sentence of its own in sourceLine, while fromLine keeps the usual "From" form
  // for the same source.
  EXPECT_EQ(fromLine(Source::typed()), QStringLiteral("From Typed"));
  EXPECT_TRUE(sourceLine(web).startsWith(QStringLiteral("From "))) << "the site, not the title";
  EXPECT_FALSE(sourceLine(web).contains(QStringLiteral("World news")));
  EXPECT_EQ(sourceLine(document), QStringLiteral("From Lisbon.pdf"));
  EXPECT_EQ(sourceLine(titled), QStringLiteral("From notes.txt"));
  EXPECT_EQ(sourceLine(nameOnly), QStringLiteral("From Text Editor"));
  EXPECT_EQ(sourceLine(Source{}), QStringLiteral("From Unknown"));
}

TEST(CardTexts, MetaJoinsPronunciationAndPartOfSpeech) {
  const QString ipa = QStringLiteral("/rʌn/");
  const QString verb = QStringLiteral("n.");
  // Null and empty both count as a missing part. The separator therefore appears only between two
  // parts that have text, and a single part is returned unchanged.
  EXPECT_FALSE(wordMeta(std::nullopt, std::nullopt));
  EXPECT_FALSE(wordMeta(QString(), QString()));
  EXPECT_EQ(wordMeta(std::nullopt, verb), verb);
  EXPECT_EQ(wordMeta(ipa, std::nullopt), ipa);
  EXPECT_EQ(wordMeta(ipa, QString()), ipa);
  EXPECT_EQ(wordMeta(ipa, verb), ipa + QStringLiteral(" \u00B7 ") + verb);
}

TEST(CardTexts, EmphasisMarksOneRangeInTheQuotedSentence) {
  struct Case {
    const char* name;
    QString sentence;
    QString lemma;
    QStringList raw;
    // The text expected inside the bold range, spelled as in the sentence; no value means that no
    // range may be marked.
    std::optional<QString> bold;
  };
  const std::vector<Case> cases = {
      {"the lemma in another case", QStringLiteral("Run home now."), QStringLiteral("run"), {}, QStringLiteral("Run")},
      {"an inflected capture", QStringLiteral("She ran home."), QStringLiteral("run"), {QStringLiteral("ran")},
       QStringLiteral("ran")},
      {"neither", QStringLiteral("She walked home."), QStringLiteral("run"), {QStringLiteral("ran")}, std::nullopt},
      {"the lemma before a raw text", QStringLiteral("Ran, then run."), QStringLiteral("run"), {QStringLiteral("ran")},
       QStringLiteral("run")},
  };
  // The lemma is looked for first, without regard to case, and the raw captures after it. In "Ran,
  // then run." this picks the later "run", although "Ran" comes first.
  for (const Case& c : cases) {
    const Emphasis e = emphasized(c.sentence, c.lemma, c.raw);
    EXPECT_EQ(e.quoted, QStringLiteral("\u201C") + c.sentence + QStringLiteral("\u201D")) << c.name;
    if (!c.bold) {
      EXPECT_FALSE(e.bold) << c.name;
      continue;
    }
    // An ASSERT and not an EXPECT, because the next line dereferences bold.
    ASSERT_TRUE(e.bold) << c.name;
    // The range is a start and a length, as mid() takes them, counted in the quoted text and not
    // in the bare sentence.
    EXPECT_EQ(e.quoted.mid(e.bold->first, e.bold->second), *c.bold) << c.name;
  }
  // The first of two occurrences.
  const Emphasis twice = emphasized(QStringLiteral("run and run"), QStringLiteral("run"), {});
  // Position 0 is the added opening quote, so the first "run" starts at 1 and is 3 characters
  // long.
  EXPECT_EQ(twice.bold, (std::pair<qsizetype, qsizetype>{1, 3}));
  EXPECT_EQ(emphasisHtml(twice), QStringLiteral("\u201C<b>run</b> and run\u201D"));
  // Markup in the sentence stays literal text.
  const Emphasis markup = emphasized(QStringLiteral("<i>run</i> & <img src=x>"), QStringLiteral("run"), {});
  // The range counts unescaped characters: "run" starts at 4 in the quoted text. Escaping turns
  // each "<" into "&lt;" and shifts what follows, so the tags must go in by the unescaped
  // positions.
  EXPECT_EQ(emphasisHtml(markup),
            QStringLiteral("\u201C&lt;i&gt;<b>run</b>&lt;/i&gt; &amp; &lt;img src=x&gt;\u201D"));
}

// A pair is dropped only if both ends are quote marks with something between them. The two marks
// may differ in style, as in the low-high case, and spaces outside and just inside the pair go
// too.
TEST(CardTexts, TheQuotedSentenceDropsItsOwnOuterQuotes) {
  struct Case {
    const char* name;
    QString sentence;
    QString quoted;
  };
  const std::vector<Case> cases = {
      {"straight quotes", QStringLiteral("\"Calm sea, no ships.\""), QStringLiteral("\u201CCalm sea, no ships.\u201D")},
      {"curly quotes", QStringLiteral("\u201CCalm sea, no ships.\u201D"),
       QStringLiteral("\u201CCalm sea, no ships.\u201D")},
      {"low-high quotes", QStringLiteral("\u201ECalm sea.\u201C"), QStringLiteral("\u201CCalm sea.\u201D")},
      {"space inside the quotes", QStringLiteral("\" Calm sea. \" "), QStringLiteral("\u201CCalm sea.\u201D")},
      {"a quote inside stays", QStringLiteral("He said \"calm\" twice."),
       QStringLiteral("\u201CHe said \"calm\" twice.\u201D")},
      {"a quote at one end only stays", QStringLiteral("He said \"Calm sea.\""),
       QStringLiteral("\u201CHe said \"Calm sea.\"\u201D")},
      {"a lone quote mark stays", QStringLiteral("\""), QStringLiteral("\u201C\"\u201D")},
      {"nothing but quotes stays", QStringLiteral("\"\""), QStringLiteral("\u201C\"\"\u201D")},
  };
  // With no lemma and no captures there is nothing to emphasize, so the table tests the quoting
  // alone.
  for (const Case& c : cases) EXPECT_EQ(emphasized(c.sentence, QString(), {}).quoted, c.quoted) << c.name;
  // The bold range points into the text as shown.
  const Emphasis e = emphasized(QStringLiteral("\"Calm sea, no ships.\""), QStringLiteral("sea"), {});
  // The opening quote, "Calm" and a space come first, so "sea" starts at 6 in the shown text.
  ASSERT_TRUE(e.bold);
  EXPECT_EQ(e.quoted.mid(e.bold->first, e.bold->second), QStringLiteral("sea"));
}

// The state is judged before the text: Pending ignores the old meaning handed in with it. Under
// Ready, null and empty text give the same note, so a finished lookup without a result does not
// leave a blank row.
TEST(CardTexts, TheMeaningRowFollowsTheDefinitionState) {
  using Look = MeaningRow::Look;
  EXPECT_EQ(meaningRow(DefinitionState::Ready, QStringLiteral("to move fast")), (MeaningRow{Look::Meaning, QStringLiteral("to move fast")}));
  EXPECT_EQ(meaningRow(DefinitionState::Ready, QString()),
            (MeaningRow{Look::Note, QStringLiteral("Couldn't find a meaning for this.")}));
  EXPECT_EQ(meaningRow(DefinitionState::Ready, std::nullopt),
            (MeaningRow{Look::Note, QStringLiteral("Couldn't find a meaning for this.")}));
  EXPECT_EQ(meaningRow(DefinitionState::Failed, std::nullopt),
            (MeaningRow{Look::Note, QStringLiteral("The meaning hasn't arrived yet")}));
  EXPECT_EQ(meaningRow(DefinitionState::Pending, QStringLiteral("old")),
            (MeaningRow{Look::LookingUp, QStringLiteral("Looking up the meaning")}));
}

TEST(CardTexts, OnlyWebLinksOpen) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {"http://example.org/a", true},        {"https://example.org/a", true}, {"HTTPS://example.org", true},
      {"https://example.org", true},         {"file:///etc/passwd", false},   {"javascript:alert(1)", false},
      {"dravin://open/word", false},         {"mailto:someone@example.org", false}, {"https://", false},
  };
  for (const auto& [url, opens] : cases) EXPECT_EQ(opensAsLink(QUrl(QString::fromLatin1(url))), opens) << url;
}

TEST(CardTexts, TheBadgeTile) {
  auto document = [](const char* path) {
    Source s;
    s.app = QStringLiteral("Viewer");
    s.document = QUrl::fromLocalFile(QString::fromLatin1(path));
    return s;
  };
  Source web;
  web.web = QUrl(QStringLiteral("https://www.theguardian.com/world"));
  Source titled;
  titled.app = QStringLiteral("Text Editor");
  titled.windowTitle = QStringLiteral("notes - Text Editor");
  Source app;
  app.app = QStringLiteral("terminal");
  // The label is the file extension in capitals, cut to three characters: "epub" gives "EPU", and
  // a name without an extension gives an empty label. Among these samples the flag is set for PDF
  // alone.
  EXPECT_EQ(badgeTile(document("/b/Lisbon.pdf")), (BadgeTile{QStringLiteral("PDF"), true}));
  EXPECT_EQ(badgeTile(document("/b/Lisbon.PDF")), (BadgeTile{QStringLiteral("PDF"), true}));
  EXPECT_EQ(badgeTile(document("/b/Lisbon.epub")), (BadgeTile{QStringLiteral("EPU"), false}));
  EXPECT_EQ(badgeTile(document("/b/README")), (BadgeTile{QString(), false}));
  EXPECT_EQ(badgeTile(web).label.size(), 1);
  // Comparing the label with its own upper-case form requires a capital without fixing which
  // letter the site gets.
  EXPECT_EQ(badgeTile(web).label, badgeTile(web).label.toUpper());
  EXPECT_EQ(badgeTile(titled), (BadgeTile{QStringLiteral("N"), false}));
  EXPECT_EQ(badgeTile(app), (BadgeTile{QStringLiteral("T"), false}));
  EXPECT_EQ(badgeTile(Source{}), (BadgeTile{QStringLiteral("U"), false}));

  using P = BadgePicture;
  // The second argument says whether a site icon is at hand, the third whether an application icon
  // is. A web page or document gets the tile even when the third is true; the application icon
  // goes to the source that has only an application name.
  EXPECT_EQ(badgePicture(web, true, true), P::SiteIcon);
  EXPECT_EQ(badgePicture(web, false, true), P::Tile) << "a web page before its icon arrives";
  EXPECT_EQ(badgePicture(document("/b/a.pdf"), false, true), P::Tile);
  EXPECT_EQ(badgePicture(app, false, true), P::AppIcon);
  EXPECT_EQ(badgePicture(app, false, false), P::Tile);
}

}  // namespace
}  // namespace dravin
