/*
 * Writes PDF, EPUB and text files into a temporary directory, reads them through
 * LocalDocumentReader and checks either the title and text or the error case. The EPUB tests start
 * from one sound book and change a single member or limit, so each refusal has one cause. Path
 * rules, text tidying, UTF-8 lengths and kind detection are checked directly, without the reader.
 * The last tests read documents installed on the machine and skip when these are absent.
 */
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "support/DocumentFiles.h"
#include "platform/documents/DocumentKind.h"
#include "platform/documents/DocumentTexts.h"
#include "platform/documents/LocalDocumentReader.h"
#include "platform/documents/TextFile.h"
#include "platform/documents/epub/EpubText.h"
#include "platform/documents/epub/ZipArchive.h"
#include "support/TempDir.h"

namespace dravin {
namespace {

using E = DocumentError::Case;
const QString kXhtml = QStringLiteral("application/xhtml+xml");

// GoogleTest builds a new fixture for each test, so each has its own directory and file names need
// to be distinct only within one test.
class Documents : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return dir.path(name); }
  // Opening with WriteOnly truncates, so a loop can reuse one name for its cases. A failed ASSERT
  // here leaves only this helper; the calling test goes on with the failure recorded.
  void write(const QString& name, const QByteArray& bytes) {
    QFile file(path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // Builds a new reader for each call, so limits given for one case do not carry over to the next.
  DocumentResult read(const QString& name, DocumentKind kind, DocumentLimits limits = {}) {
    return LocalDocumentReader(limits).read(path(name), kind);
  }
  // A book of two chapters, a navigation document, a picture page outside
  // the linear order and a style sheet; the chapters lie in the archive in
  // the other order than the spine's.
  std::vector<test::Member> book(const QByteArray& chapterTwo = {}) {
    // An empty argument selects the standard second chapter. Its numeric and named entities have
    // to come out as U+00A0 and U+2014.
    const QByteArray two = chapterTwo.isEmpty()
                               ? test::xhtml(QStringLiteral("<section><h2>Chapter Two</h2><p>The second&#160;chapter "
                                                            "ends&mdash;here.</p><ul><li>One item</li><li>Another</li>"
                                                            "</ul></section>"))
                               : chapterTwo;
    // Tests rely on positions in this list: AnEpubRefusals erases the container at index 1 and
    // replaces the package through back(). EPUB itself wants the mimetype member first. The spine
    // also names nav and css, and css points to a file that is not in the archive; neither may add
    // text or make the book fail. The fragment in two.xhtml#start has to be dropped before the
    // member is looked up.
    return {
        {QStringLiteral("mimetype"), QByteArrayLiteral("application/epub+zip"), false},
        {QStringLiteral("META-INF/container.xml"), test::container()},
        {QStringLiteral("OEBPS/text/two.xhtml"), two},
        {QStringLiteral("OEBPS/text/one.xhtml"),
         test::xhtml(QStringLiteral("<h1>Chapter One</h1><p>It was a   bright\n cold day in April.</p>"
                                    "<script>var hidden = 'no';</script><p>The clocks&nbsp;were<br/>striking thirteen.</p>"))},
        {QStringLiteral("OEBPS/nav.xhtml"), test::xhtml(QStringLiteral("<nav epub:type=\"toc\"><ol><li>Chapter One</li></ol></nav>"))},
        {QStringLiteral("OEBPS/cover.xhtml"), test::xhtml(QStringLiteral("<p>Cover picture</p>"))},
        {QStringLiteral("OEBPS/content.opf"),
         test::package(QStringLiteral("A Test Book"),
                       {{QStringLiteral("nav"), QStringLiteral("nav.xhtml"), kXhtml, QStringLiteral("nav")},
                        {QStringLiteral("c1"), QStringLiteral("text/one.xhtml"), kXhtml, QString()},
                        {QStringLiteral("c2"), QStringLiteral("text/two.xhtml#start"), kXhtml, QString()},
                        {QStringLiteral("cover"), QStringLiteral("cover.xhtml"), kXhtml, QString()},
                        {QStringLiteral("css"), QStringLiteral("style.css"), QStringLiteral("text/css"), QString()}},
                       {QStringLiteral("nav"), QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("css")},
                       {QStringLiteral("cover")})},
    };
  }

  test::TempDir dir;
};

TEST_F(Documents, APdfGivesItsPagesTextInOrder) {
  test::writePdf(path(QStringLiteral("book.pdf")),
                 {{QStringLiteral("The first page begins here."), QStringLiteral("Its second line.")},
                  {QStringLiteral("Page two has its own words.")},
                  {QStringLiteral("And the third ends it.")}},
                 QStringLiteral("A Written Title"));
  const DocumentResult result = read(QStringLiteral("book.pdf"), DocumentKind::Pdf);
  ASSERT_TRUE(result) << result.error().message.toStdString();
  EXPECT_EQ(result.text().title, QStringLiteral("A Written Title"));
  const QString& text = result.text().text;
  // The PDF text has to arrive already tidied: DocumentTexts::tidy drops U+FFFE and turns \r\n
  // into \n.
  EXPECT_FALSE(text.contains(QChar(0xFFFE)));
  EXPECT_FALSE(text.contains(u'\r'));
  const qsizetype first = text.indexOf(QStringLiteral("The first page begins here."));
  const qsizetype second = text.indexOf(QStringLiteral("Its second line."));
  const qsizetype two = text.indexOf(QStringLiteral("Page two has its own words."));
  const qsizetype three = text.indexOf(QStringLiteral("And the third ends it."));
  // indexOf gives -1 for a missing string. With first at 0 or more, the rising chain below also
  // proves that the other three were found.
  ASSERT_GE(first, 0) << text.toStdString();
  EXPECT_LT(first, second);
  EXPECT_LT(second, two);
  EXPECT_LT(two, three);
  // Pages stand apart as paragraphs.
  EXPECT_TRUE(text.mid(second, two - second).contains(QStringLiteral("\n\n")));
}

TEST_F(Documents, APdfWithoutATitleIsNamedAfterItsFile) {
  test::writePdf(path(QStringLiteral("Notes on Birds.pdf")), {{QStringLiteral("Birds sing at dawn.")}});
  const DocumentResult result = read(QStringLiteral("Notes on Birds.pdf"), DocumentKind::Pdf);
  ASSERT_TRUE(result);
  // The suffix is cut and the spaces stay: "Notes on Birds.pdf" becomes "Notes on Birds".
  EXPECT_EQ(result.text().title, QStringLiteral("Notes on Birds"));
}

TEST_F(Documents, APdfRefusals) {
  // Two pages without a line of text make a valid PDF, so the answer is NoText and not Damaged.
  test::writePdf(path(QStringLiteral("blank.pdf")), {{}, {}});
  EXPECT_EQ(read(QStringLiteral("blank.pdf"), DocumentKind::Pdf).error().kind, E::NoText);
  // The header is that of a PDF, but there are no objects behind it, so a right beginning is not
  // enough to be accepted.
  write(QStringLiteral("broken.pdf"), QByteArrayLiteral("%PDF-1.7\nthis is no PDF at all"));
  EXPECT_EQ(read(QStringLiteral("broken.pdf"), DocumentKind::Pdf).error().kind, E::Damaged);
  EXPECT_EQ(read(QStringLiteral("missing.pdf"), DocumentKind::Pdf).error().kind, E::NotFound);
  // One file runs into two separate limits. Its size on disk exceeds 100 bytes, which gives
  // TooLarge; its text "Some text." is 10 bytes against 4, which gives TooMuchText.
  test::writePdf(path(QStringLiteral("big.pdf")), {{QStringLiteral("Some text.")}});
  EXPECT_EQ(read(QStringLiteral("big.pdf"), DocumentKind::Pdf, DocumentLimits{.maxFileBytes = 100}).error().kind,
            E::TooLarge);
  EXPECT_EQ(read(QStringLiteral("big.pdf"), DocumentKind::Pdf, DocumentLimits{.maxTextBytes = 4}).error().kind,
            E::TooMuchText);
}

TEST_F(Documents, AnEncryptedPdfIsRefusedWithAClearMessage) {
  const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
  if (qpdf.isEmpty()) GTEST_SKIP() << "qpdf is not installed, so no encrypted PDF can be made";
  test::writePdf(path(QStringLiteral("open.pdf")), {{QStringLiteral("A secret page.")}});
  QProcess process;
  // qpdf takes the user password, the owner password and the key length in bits, then "--" to end
  // the encryption options, then input and output. The user password must not be empty, since a
  // PDF with an empty one opens without asking.
  process.start(qpdf, {QStringLiteral("--encrypt"), QStringLiteral("user-pass"), QStringLiteral("owner-pass"),
                       QStringLiteral("256"), QStringLiteral("--"), path(QStringLiteral("open.pdf")),
                       path(QStringLiteral("locked.pdf"))});
  // False means that qpdf did not start or ran longer than 20 seconds; the exit code has a meaning
  // only after this check.
  ASSERT_TRUE(process.waitForFinished(20'000));
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const DocumentResult result = read(QStringLiteral("locked.pdf"), DocumentKind::Pdf);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, E::Encrypted);
  EXPECT_TRUE(result.error().message.contains(QStringLiteral("password")));
}

TEST_F(Documents, AnEpubGivesItsSpinesChaptersWithHeadingsAndParagraphs) {
  ASSERT_TRUE(test::writeZip(path(QStringLiteral("book.epub")), book()));
  const DocumentResult result = read(QStringLiteral("book.epub"), DocumentKind::Epub);
  ASSERT_TRUE(result) << result.error().message.toStdString();
  EXPECT_EQ(result.text().title, QStringLiteral("A Test Book"));
  // The expected text shows the rules for markup. The run of blanks and the line break in "a
  // bright\n cold" become single spaces, <br/> becomes one \n inside its paragraph, and the script
  // disappears. No-break spaces are kept as they are, and each list item is a paragraph of its
  // own. Chapter One comes first although two.xhtml lies earlier in the archive.
  EXPECT_EQ(result.text().text,
            QStringLiteral("Chapter One\n\n"
                           "It was a bright cold day in April.\n\n"
                           "The clocks\u00A0were\nstriking thirteen.\n\n"
                           "Chapter Two\n\n"
                           "The second\u00A0chapter ends\u2014here.\n\n"
                           "One item\n\n"
                           "Another"));
}

TEST_F(Documents, AnEpubRefusals) {
  // The limits default to those of DocumentLimits, so only the cases about a limit have to name
  // one.
  struct Case {
    const char* name;
    std::vector<test::Member> members;
    E expected;
    DocumentLimits limits = {};
  };
  // A chapter of four megabytes of one letter: it deflates a thousandfold.
  const QByteArray bomb = test::xhtml(QStringLiteral("<p>") + QString(4 * 1024 * 1024, u'a') + QStringLiteral("</p>"));
  std::vector<test::Member> climbing = book();
  climbing.push_back({QStringLiteral("../../x"), QByteArrayLiteral("outside")});
  std::vector<test::Member> absolute = book();
  absolute.push_back({QStringLiteral("/etc/x"), QByteArrayLiteral("outside")});
  std::vector<test::Member> escapingHref = book();
  // The package is the last member of book(). From OEBPS/ the first ".." reaches the root of the
  // archive and the second leaves it, so the reference is refused although the member names
  // themselves are sound.
  escapingHref.back().bytes = test::package(QStringLiteral("T"), {{QStringLiteral("c1"), QStringLiteral("../../one.xhtml"), kXhtml, QString()}},
                                            {QStringLiteral("c1")});
  std::vector<test::Member> noContainer = book();
  noContainer.erase(noContainer.begin() + 1);
  // The two cases with limits use the unchanged book, so the limit alone causes the refusal: it
  // has seven members against 5, and its text is longer than 100 bytes. The bomb has to end as
  // Unsafe, not as TooMuchText, under the default limits.
  const std::vector<Case> cases = {
      {"a ZIP bomb", book(bomb), E::Unsafe},
      {"a member named ../../x", climbing, E::Unsafe},
      {"a member with an absolute name", absolute, E::Unsafe},
      {"a reference that leaves the archive", escapingHref, E::Unsafe},
      {"no container", noContainer, E::Damaged},
      {"more members than allowed", book(), E::Unsafe, DocumentLimits{.maxZipMembers = 5}},
      {"a chapter larger than the text allowed", book(), E::TooMuchText, DocumentLimits{.maxTextBytes = 100}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(test::writeZip(path(QStringLiteral("bad.epub")), c.members)) << c.name;
    const DocumentResult result = read(QStringLiteral("bad.epub"), DocumentKind::Epub, c.limits);
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error().kind, c.expected) << c.name;
    EXPECT_FALSE(result.error().message.isEmpty()) << c.name;
  }
  // These four bytes are the signature of a ZIP local file header. No central directory follows,
  // so the members cannot be listed and the file counts as damaged.
  write(QStringLiteral("garbage.epub"), QByteArrayLiteral("PK\x03\x04 and nothing else"));
  EXPECT_EQ(read(QStringLiteral("garbage.epub"), DocumentKind::Epub).error().kind, E::Damaged);
}

TEST(ZipNames, OnlyPathsInsideTheArchive) {
  struct Case {
    const char* name;
    std::optional<QString> safe;
  };
  // A safe name comes back normalised: "./a//b/./c" loses its "." and empty segments and becomes
  // "a/b/c". Names with a leading slash, a drive letter or a backslash are refused, as is the
  // empty name; none of them is repaired.
  const std::vector<Case> cases = {
      {"OEBPS/text/one.xhtml", QStringLiteral("OEBPS/text/one.xhtml")},
      {"./a//b/./c", QStringLiteral("a/b/c")},
      {"../x", std::nullopt},
      {"a/../../x", std::nullopt},
      {"a/../b", std::nullopt},  // ".." is refused wherever it stands
      {"/etc/passwd", std::nullopt},
      {"C:/x", std::nullopt},
      {"a\\b", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ZipArchive::safeName(QString::fromLatin1(c.name)), c.safe) << c.name;

  // The reference is taken relative to the folder of the first argument, here OEBPS/. The fragment
  // #x is dropped and %20 is decoded, because archive members carry plain names.
  EXPECT_EQ(EpubText::resolve(QStringLiteral("OEBPS/content.opf"), QStringLiteral("text/one%20two.xhtml#x")),
            QStringLiteral("OEBPS/text/one two.xhtml"));
  // Unlike safeName, resolve accepts ".." while the result stays inside: OEBPS/ and
  // ../images/a.xhtml give images/a.xhtml. The next line climbs one step further and gets nothing.
  EXPECT_EQ(EpubText::resolve(QStringLiteral("OEBPS/content.opf"), QStringLiteral("../images/a.xhtml")),
            QStringLiteral("images/a.xhtml"));
  EXPECT_FALSE(EpubText::resolve(QStringLiteral("OEBPS/content.opf"), QStringLiteral("../../a.xhtml")));
  // A reference with a scheme points outside the book, and one with a leading slash is not read as
  // starting at the archive's root; both give no path.
  EXPECT_FALSE(EpubText::resolve(QStringLiteral("content.opf"), QStringLiteral("https://example.org/a.xhtml")));
  EXPECT_FALSE(EpubText::resolve(QStringLiteral("content.opf"), QStringLiteral("/a.xhtml")));
}

TEST_F(Documents, TextFilesByTheirEncoding) {
  // The emoji lies outside the Basic Multilingual Plane, so it is two QChars in UTF-16 and four
  // bytes in UTF-8. The \r\n has to be read as \n.
  const QString text = QStringLiteral("Gr\u00FC\u00DFe aus K\u00F6ln \U0001F600\r\nZweite Zeile.");
  struct Case {
    const char* name;
    QByteArray bytes;
    QString expected;
  };
  // Each QChar is written as two bytes behind the byte order mark, low byte first: U+00FC becomes
  // FC 00 here and 00 FC in the big-endian loop below. The halves of a surrogate pair keep their
  // order in both; only the bytes within each half change places.
  QByteArray utf16le("\xFF\xFE", 2);
  for (const QChar c : text) {
    utf16le.append(char(c.unicode() & 0xFF));
    utf16le.append(char(c.unicode() >> 8));
  }
  QByteArray utf16be("\xFE\xFF", 2);
  for (const QChar c : text) {
    utf16be.append(char(c.unicode() >> 8));
    utf16be.append(char(c.unicode() & 0xFF));
  }
  const QString lines = QStringLiteral("Gr\u00FC\u00DFe aus K\u00F6ln \U0001F600\nZweite Zeile.");
  // The Latin-1 case leaves out the emoji, which has no Latin-1 form. Its byte FC for U+00FC never
  // occurs in valid UTF-8, so these bytes cannot pass as UTF-8 without a mark.
  const std::vector<Case> cases = {
      {"UTF-16 with its mark, little end first", utf16le, lines},
      {"UTF-16 with its mark, big end first", utf16be, lines},
      {"UTF-8 with its mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), lines},
      {"UTF-8 without a mark", text.toUtf8(), lines},
      {"Latin-1", QStringLiteral("Gr\u00FC\u00DFe aus K\u00F6ln").toLatin1(), QStringLiteral("Gr\u00FC\u00DFe aus K\u00F6ln")},
  };
  for (const Case& c : cases) {
    write(QStringLiteral("notes.txt"), c.bytes);
    const DocumentResult result = read(QStringLiteral("notes.txt"), DocumentKind::Text);
    ASSERT_TRUE(result) << c.name;
    EXPECT_EQ(result.text().text, c.expected) << c.name;
    EXPECT_EQ(result.text().title, QStringLiteral("notes")) << c.name;
  }
  // The length is given because a plain C string would end at the zero byte, and that byte is what
  // this case is about.
  write(QStringLiteral("binary.txt"), QByteArray("ab\0cd", 5));
  EXPECT_EQ(read(QStringLiteral("binary.txt"), DocumentKind::Text).error().kind, E::Unsupported);
  // The file has bytes but only white space, which counts as no text.
  write(QStringLiteral("empty.txt"), QByteArrayLiteral(" \n\n\t"));
  EXPECT_EQ(read(QStringLiteral("empty.txt"), DocumentKind::Text).error().kind, E::NoText);
  // The 200 letters are 200 bytes both on disk and as text, so the same file exceeds first the
  // file limit and then the text limit of 100.
  write(QStringLiteral("big.txt"), QByteArray(200, 'a'));
  EXPECT_EQ(read(QStringLiteral("big.txt"), DocumentKind::Text, DocumentLimits{.maxFileBytes = 100}).error().kind,
            E::TooLarge);
  EXPECT_EQ(read(QStringLiteral("big.txt"), DocumentKind::Text, DocumentLimits{.maxTextBytes = 100}).error().kind,
            E::TooMuchText);
}

TEST(DocumentTexts, TidyKeepsParagraphsAndDropsNonCharacters) {
  // Each line loses its outer blanks, and U+FFFE goes without leaving a gap, so "a" and "b" join.
  // The run of empty lines shrinks to one, and the break at the end is dropped.
  EXPECT_EQ(DocumentTexts::tidy(QStringLiteral("  a\uFFFEb  \r\n\r\n\r\n\n  c \n")), QStringLiteral("ab\n\nc"));
  EXPECT_EQ(DocumentTexts::tidy(QStringLiteral("one two\tthree")), QStringLiteral("one two\tthree"));
  // The emoji is two QChars but four UTF-8 bytes, so counting each half of the pair by itself
  // would give a wrong sum. The right one is 10.
  EXPECT_EQ(DocumentTexts::utf8Length(QStringLiteral("a\u00E9\u20AC\U0001F600")), 1 + 2 + 3 + 4);
}

TEST_F(Documents, TheKindOfAFileByItsBytesThenItsName) {
  test::writePdf(path(QStringLiteral("paper.bin")), {{QStringLiteral("x")}});
  ASSERT_TRUE(test::writeZip(path(QStringLiteral("book.zip")), book()));
  ASSERT_TRUE(test::writeZip(path(QStringLiteral("other.zip")), {{QStringLiteral("a.txt"), QByteArrayLiteral("a")}}));
  write(QStringLiteral("notes.md"), QByteArrayLiteral("# Notes"));
  write(QStringLiteral("plain"), QByteArrayLiteral("Just words."));
  // Six bytes with an explicit length, so that the two zeros at the end are part of the file.
  write(QStringLiteral("image.txt"), QByteArray("\x89PNG\0\0", 6));
  struct Case {
    const char* name;
    std::optional<DocumentKind> kind;
  };
  // Content outweighs the name: paper.bin is a PDF, and image.txt is no text. A ZIP has to hold a
  // book to count as EPUB, so other.zip has no kind. Plain words need no suffix, and a missing
  // file has no kind even when its name ends in .pdf.
  const std::vector<Case> cases = {
      {"paper.bin", DocumentKind::Pdf}, {"book.zip", DocumentKind::Epub}, {"other.zip", std::nullopt},
      {"notes.md", DocumentKind::Text}, {"plain", DocumentKind::Text},   {"image.txt", std::nullopt},
      {"missing.pdf", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(documentKindOf(path(QString::fromLatin1(c.name))), c.kind) << c.name;
}

TEST(RealDocuments, PdfsThisSystemShips) {
  int read = 0;
  for (const char* file : {"/usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf",
                           "/usr/share/doc/libtasn1-doc/libtasn1.pdf"}) {
    // An absent file is passed over; the test is skipped only when neither was there.
    if (!QFile::exists(QLatin1String(file))) continue;
    const DocumentResult result = LocalDocumentReader().read(QLatin1String(file), DocumentKind::Pdf);
    ASSERT_TRUE(result) << file << ": " << result.error().message.toStdString();
    // The bound is low on purpose of being independent of the exact wording: it shows that real
    // text came out.
    EXPECT_GT(result.text().text.size(), 1000) << file;
    EXPECT_FALSE(result.text().text.contains(QChar(0xFFFE))) << file;
    ++read;
  }
  if (read == 0) GTEST_SKIP() << "no PDF documentation is installed";
}

// A manual this system ships as HTML, made well-formed by xmllint and bound
// as a book: real markup (a doctype naming an outside DTD, comments in the
// head, navigation tables, code in <pre>) read in the spine's order.
TEST(RealDocuments, AnEpubOfAManualThisSystemShips) {
  const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
  const QString folder = QStringLiteral("/usr/share/doc/libffi8/html/");
  if (xmllint.isEmpty() || !QFile::exists(folder + QStringLiteral("Introduction.html"))) {
    GTEST_SKIP() << "xmllint or the libffi manual is not installed";
  }
  const QStringList pages = {QStringLiteral("Introduction"), QStringLiteral("Using-libffi"),
                             QStringLiteral("The-Basics"), QStringLiteral("Memory-Usage")};
  std::vector<test::Member> members = {
      {QStringLiteral("mimetype"), QByteArrayLiteral("application/epub+zip"), false},
      {QStringLiteral("META-INF/container.xml"), test::container()},
  };
  std::vector<std::tuple<QString, QString, QString, QString>> items;
  // The archive holds the pages in the reverse of their reading order.
  for (qsizetype i = pages.size() - 1; i >= 0; --i) {
    QProcess process;
    // EPUB chapters are read as XML, so the HTML is parsed leniently and written out again as XML.
    // Success is judged by there being output, checked below.
    process.start(xmllint, {QStringLiteral("--html"), QStringLiteral("--xmlout"), folder + pages[i] + QStringLiteral(".html")});
    ASSERT_TRUE(process.waitForFinished(20'000));
    const QByteArray page = process.readAllStandardOutput();
    ASSERT_FALSE(page.isEmpty()) << pages[i].toStdString();
    members.push_back({QStringLiteral("OEBPS/") + pages[i] + QStringLiteral(".xhtml"), page});
    items.emplace_back(pages[i], pages[i] + QStringLiteral(".xhtml"), kXhtml, QString());
  }
  // The manifest in items is reversed like the archive; only pages, given as the spine, has the
  // reading order. A reader that followed either of the others would fail the heading checks.
  members.push_back({QStringLiteral("OEBPS/content.opf"), test::package(QStringLiteral("libffi"), items, pages)});
  test::TempDir dir;
  const QString book = dir.path(QStringLiteral("libffi.epub"));
  ASSERT_TRUE(test::writeZip(book, members));

  const DocumentResult result = LocalDocumentReader().read(book, DocumentKind::Epub);
  ASSERT_TRUE(result) << result.error().message.toStdString();
  const QString& text = result.text().text;
  qsizetype at = 0;
  for (const char* heading : {"1 What is libffi?", "2 Using libffi", "2.1 The Basics", "3 Memory Usage"}) {
    // The blank lines on both sides show that the heading is a paragraph of its own. A heading
    // that is missing or stands too early gives -1, which is below at.
    const qsizetype found = text.indexOf(QStringLiteral("\n\n") + QLatin1String(heading) + QStringLiteral("\n\n"), at);
    ASSERT_GE(found, at) << heading << " is not a paragraph of its own after the one before";
    // The search goes on from the start of the match, not its end, so the blank line between two
    // neighbouring headings can count for both.
    at = found;
  }
  EXPECT_FALSE(text.contains(QStringLiteral("Permission is hereby granted"))) << "a comment in the head is no text";
  EXPECT_FALSE(text.contains(QStringLiteral("class=\"")) || text.contains(QStringLiteral("<h2"))) << "markup read as text";
}

}  // namespace
}  // namespace dravin
