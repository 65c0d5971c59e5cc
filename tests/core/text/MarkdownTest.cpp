/*
 * Feeds Markdown to parse and checks the Document that comes back: which runs of text survive,
 * which links they keep, what block they land in and whether the text was marked as cut. Several
 * tests flatten the blocks first, so an unwanted run is found wherever it lands, while the tests
 * of limits and of blocks also look at the blocks themselves. Small limits let short inputs reach
 * a bound.
 */
#include "core/text/Markdown.h"

#include <gtest/gtest.h>

namespace dravin::markdown {
namespace {

using Kind = Block::Kind;

// Every run of the document, in order, block by block and cell by cell.
std::vector<Span> allSpans(const Document& document) {
  std::vector<Span> spans;
  for (const Block& block : document.blocks) {
    spans.insert(spans.end(), block.spans.begin(), block.spans.end());
    for (const auto& cell : block.cells) spans.insert(spans.end(), cell.begin(), cell.end());
  }
  return spans;
}

// Joins the runs with nothing between them, so the texts of two paragraphs meet without a gap, as
// in "embedding.Next" below.
QString allText(const Document& document) {
  QString text;
  for (const Span& span : allSpans(document)) text += span.text;
  return text;
}

TEST(Markdown, ImagesBecomeTheirDescriptionAndNothingElse) {
  const char* answers[] = {
      "See ![the host](file:///etc/hostname) here.",
      "![](file:///dev/zero)",
      "![pixel](data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==)",
      "![remote](https://example.com/a.png) and [![nested](https://example.com/b.png)](https://example.com/)",
      "![ref][pic]\n\n[pic]: file:///etc/passwd",
  };
  for (const char* answer : answers) {
    const Document document = parse(QString::fromUtf8(answer));
    // These checks hold for every sample: no local address may show up in the text, and no link
    // may point at the picture itself.
    for (const Span& span : allSpans(document)) {
      EXPECT_FALSE(span.text.contains(QLatin1String("file:"))) << answer;
      EXPECT_FALSE(span.link.toString().endsWith(QLatin1String(".png"))) << answer;
    }
  }
  // The loop above would also pass if the parser dropped all text, so exact results are compared
  // as well.
  EXPECT_EQ(allText(parse(QString::fromUtf8(answers[0]))), QStringLiteral("See the host here."));
  EXPECT_EQ(allText(parse(QString::fromUtf8(answers[1]))), QString());
  const Document nested = parse(QString::fromUtf8(answers[3]));
  const std::vector<Span> spans = allSpans(nested);
  // The first image loses its address, so "remote" and the plain " and " after it share one run;
  // "nested" needs its own because it carries a link.
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[1].text, QStringLiteral("nested"));
  EXPECT_EQ(spans[1].link, QUrl(QStringLiteral("https://example.com/"))) << "the link around an image stays";
}

TEST(Markdown, OnlyWebLinksStayLinks) {
  struct Case {
    const char* markdown;
    const char* link;  // empty: plain text
  } cases[] = {
      {"[a](https://example.com/x)", "https://example.com/x"},
      {"[a](HTTP://example.com)", "http://example.com"},
      {"<https://example.com/auto>", "https://example.com/auto"},
      {"[a](javascript:alert(1))", ""},
      {"[a](file:///etc/passwd)", ""},
      {"[a](data:text/html,x)", ""},
      {"[a](mailto:a@example.com)", ""},
      {"[a](/relative/path)", ""},
      {"[a](https:///no-host)", ""},
  };
  for (const Case& c : cases) {
    const std::vector<Span> spans = allSpans(parse(QString::fromUtf8(c.markdown)));
    // A refused link must still leave its text behind; the check also keeps spans[0] below within
    // range.
    ASSERT_FALSE(spans.empty()) << c.markdown;
    // An empty QUrl prints as an empty string, so one comparison covers both kept and refused
    // links.
    EXPECT_EQ(spans[0].link.toString(), QString::fromUtf8(c.link)) << c.markdown;
  }
}

// Shown with the override obeyed, the first text would read "reportexe.pdf". The controls U+202A
// to U+202E and U+2066 to U+2069 go, closed or not, while the marks U+200E and U+200F stay.
TEST(Markdown, DirectionOverridesAreRemovedFromTextsAndLinks) {
  const Document link = parse(QStringLiteral("[report\u202Efdp.exe](https://example.com/r)"));
  ASSERT_EQ(allSpans(link).size(), 1u);
  EXPECT_EQ(allSpans(link)[0].text, QStringLiteral("reportfdp.exe"));
  const Document paragraph =
      parse(QStringLiteral("An \u202Eunclosed override, \u2066an isolate\u2069 and \u202Aan embedding\u202C.\n\nNext"));
  EXPECT_EQ(allText(paragraph), QStringLiteral("An unclosed override, an isolate and an embedding.Next"));
  EXPECT_EQ(withoutDirectionOverrides(QStringLiteral("\u200Fמילה\u200E \u202D\u202B\u202E\u2067\u2068")),
            QStringLiteral("\u200Fמילה\u200E ")) << "marks stay, controls go";
}

// Limits is filled by position. In these cases the first value bounds the bytes, the second the
// blocks, the fifth the runs and the sixth the cells, so a new order of its fields would change
// what is tested.
TEST(Markdown, TheTextIsBoundedBeforeAndAfterParsing) {
  // Bytes: cut before the character that straddles the limit.
  const Document bytes = parse(QStringLiteral("ab\u00E9cd"), Limits{3, 10, 6, 4, 400, 100});
  // In UTF-8 the é takes bytes 3 and 4 of six, so a limit of 3 falls inside it and only "ab"
  // remains.
  EXPECT_TRUE(bytes.cut);
  EXPECT_EQ(allText(bytes), QStringLiteral("ab"));

  QString paragraphs;
  for (int i = 0; i < 50; ++i) paragraphs += QStringLiteral("Paragraph %1.\n\n").arg(i);
  const Document blocks = parse(paragraphs, Limits{1 << 20, 10, 6, 4, 400, 100});
  EXPECT_TRUE(blocks.cut);
  ASSERT_EQ(blocks.blocks.size(), 10u);
  // Numbering starts at 0, so the tenth and last block kept is number 9.
  EXPECT_EQ(blocks.blocks.back().spans.at(0).text, QStringLiteral("Paragraph 9."));

  QString table = QStringLiteral("|a|b|c|d|e|f|g|h|\n|---|---|---|---|---|---|---|---|\n|1|2|3|4|5|6|7|8|\n");
  const Document columns = parse(table);
  // Eight columns meet the default limit, which keeps six. The header and the body row are a block
  // each, and the line of dashes makes none.
  EXPECT_TRUE(columns.cut);
  ASSERT_EQ(columns.blocks.size(), 2u);
  EXPECT_TRUE(columns.blocks[0].header);
  EXPECT_FALSE(columns.blocks[1].header);
  EXPECT_EQ(columns.blocks[1].cells.size(), 6u);
  EXPECT_EQ(columns.blocks[1].cells[5].at(0).text, QStringLiteral("6"));

  const Document cells = parse(QStringLiteral("|a|b|c|\n|---|---|---|\n|1|2|3|\n|4|5|6|\n"), Limits{1 << 20, 10, 6, 4, 400, 5});
  EXPECT_TRUE(cells.cut);
  EXPECT_EQ(cells.blocks.size(), 2u) << "the row that would pass the cells' limit is left out";

  const Document deep = parse(QString(100, u'>') + QStringLiteral("deep"));
  ASSERT_EQ(deep.blocks.size(), 1u);
  // A hundred nested quotes are held at the default depth, and the text inside still forms one
  // block.
  EXPECT_EQ(deep.blocks[0].quoteDepth, Limits{}.depth);

  QString links;
  // One call of arg replaces both %1 marks, so every link has its own address. Runs with different
  // links cannot merge, and thirty of them exceed the limit of 20.
  for (int i = 0; i < 30; ++i) links += QStringLiteral("[%1](https://example.com/%1) ").arg(i);
  const Document runs = parse(links, Limits{1 << 20, 10, 6, 4, 20, 100});
  EXPECT_TRUE(runs.cut);
  EXPECT_EQ(allSpans(runs).size(), 20u);

  // A short text must not be marked, or the checks of cut above would prove nothing.
  const Document whole = parse(QStringLiteral("Short."));
  EXPECT_FALSE(whole.cut);
}

TEST(Markdown, BlocksAndLooks) {
  const Document document = parse(QStringLiteral(
      "# Title\n\nSome **strong**, *soft*, `code` and ~~gone~~ &amp; &#x41;&#0;.\nSame line\\\nnew line\n\n"
      "3. three\n4. four\n   - inner\n\n```\nfirst\nsecond\n```\n\n---\n\n> quoted"));
  ASSERT_EQ(document.blocks.size(), 8u);
  EXPECT_EQ(document.blocks[0].kind, Kind::Heading);
  EXPECT_EQ(document.blocks[0].level, 1);
  const Block& paragraph = document.blocks[1];
  // Four styled runs with plain text before, between and after them make nine, so the styled ones
  // sit at the odd indexes.
  ASSERT_EQ(paragraph.spans.size(), 9u);
  EXPECT_TRUE(paragraph.spans[1].strong);
  EXPECT_TRUE(paragraph.spans[3].emphasis);
  EXPECT_TRUE(paragraph.spans[5].code);
  EXPECT_TRUE(paragraph.spans[7].strike);
  // Entities are decoded, with the null character replaced by U+FFFD. A plain line break turns
  // into a space, and one after a backslash stays a line break; none of this starts a new run.
  EXPECT_EQ(paragraph.spans[8].text, QStringLiteral(" & A\uFFFD. Same line\nnew line"));
  // An ordered list counts on from the number it was written with, not from 1.
  EXPECT_EQ(document.blocks[2].marker, QStringLiteral("3."));
  EXPECT_EQ(document.blocks[3].marker, QStringLiteral("4."));
  EXPECT_EQ(document.blocks[4].marker, QStringLiteral("\u2022"));
  EXPECT_EQ(document.blocks[4].listDepth, 2);
  EXPECT_EQ(document.blocks[5].kind, Kind::Code);
  // The line break before the closing fence is not part of the code.
  EXPECT_EQ(document.blocks[5].spans.at(0).text, QStringLiteral("first\nsecond"));
  EXPECT_EQ(document.blocks[6].kind, Kind::Rule);
  EXPECT_EQ(document.blocks[7].quoteDepth, 1);
  EXPECT_EQ(parse(QStringLiteral("<b>bold</b> <img src=x>")).blocks.at(0).spans.at(0).text,
            QStringLiteral("<b>bold</b> <img src=x>"))
      << "HTML is text";
}

}  // namespace
}  // namespace dravin::markdown
