/*
 * Drives the reading maker end to end: a link, document, pasted text or video goes in as a source
 * request, the API double answers, and the tests check the stored reading, the request body and
 * the held text. The fixture keeps one notebook file in a temporary folder and can close and
 * reopen it, so results can be read back from disk. Long texts are split into parts; the whole
 * text is held beside the notebook and a later part is cut from it. Settings must be in place
 * before the maker is used, and the maker must go before the store it refers to.
 */
#include <QFile>
#include <QSignalSpy>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include "core/language/LearnerLanguage.h"
#include "core/notebookstore/Store.h"
#include "core/reading/DocumentSource.h"
#include "core/reading/HeldSource.h"
#include "core/reading/ReadingMaker.h"
#include "core/reading/ReadingParts.h"
#include "core/reading/ReadingSeries.h"
#include "core/reading/ReadingService.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/documents/LocalDocumentReader.h"
#include "platform/language/fake/FakeLanguageRecogniser.h"
#include "support/ApiServer.h"
#include "support/Wait.h"
#include "support/DesktopTarget.h"
#include "support/DocumentFiles.h"
#include "support/Services.h"
#include "support/TempDir.h"

namespace dravin {
namespace {

using namespace std::chrono_literals;

// Numbers its paragraphs from 1 so that no two are alike, and puts a blank line between them:
// paragraphs(2) holds "Paragraph 1 ..." and "Paragraph 2 ...". A count of 0 gives an empty text.
QString paragraphs(int count, const QString& what = QStringLiteral("story")) {
  QStringList out;
  for (int i = 1; i <= count; ++i) {
    out << QStringLiteral("Paragraph %1 of the %2 says one plain thing after another, so that a learner follows.").arg(i).arg(what);
  }
  return out.join(QStringLiteral("\n\n"));
}

// A learner of English with Korean meanings, a notebook on a real file, the
// API double behind the reading service, and held sources beside the notebook.
class ReadingMakerTest : public ::testing::Test {
 protected:
  // The languages are set before open() builds the store and the maker, so both start out with the
  // learner's settings. The article page is registered with the double before any test body asks
  // for it.
  ReadingMakerTest() {
    services.defaults.set(DefaultsKeys::captureLanguage, QStringLiteral("en-US"));
    services.defaults.set(DefaultsKeys::definitionLanguage, QStringLiteral("ko"));
    open();
    api.page(kArticle, test::ApiServer::Page{.title = QStringLiteral("A small story"), .text = paragraphs(5),
                                             .site = QStringLiteral("Example News"), .topic = QStringLiteral("Everyday life")});
  }
  // The maker goes first because it was built from a reference to the store. The connections are
  // closed here, while the API double is still alive; as a member, it is destroyed only after this
  // body has run.
  ~ReadingMakerTest() override {
    maker.reset();
    store.reset();
    services.network.clearConnectionCache();
  }
  // Closes whatever is open and opens the same file again, so a test can call it midway to prove
  // that something was saved. It returns void because ASSERT_TRUE needs that; a failed assertion
  // leaves just this method, with the maker still null.
  void open() {
    maker.reset();
    store.reset();
    QString error;
    store = services.openStore(dir.path(QStringLiteral("Dravin/Notebook.store")), &error);
    ASSERT_TRUE(store) << error.toStdString();
    store->setDefinesNewWords(false);
    // The maker is handed the store only once its one-time passes have ended, so they can't run
    // alongside a test's own changes.
    ASSERT_TRUE(test::waitUntil([&] { return !store->oneTimePassesRunning(); }, 10'000));
    maker = std::make_unique<ReadingMaker>(
        ReadingMaker::Services{service, *store, held, services.defaults, services.learnerLanguage});
  }
  // Blocks until the make has finished and returns a null reference if it failed, with the reason
  // in maker->failure(). Mind the order: here the source URL comes last, whereas the maker takes
  // it second, before the cover and the part.
  store::Ref<StoredReading> make(const SourceRequest& request, std::optional<QString> cover = std::nullopt,
                                 std::optional<ReadingPart> part = std::nullopt,
                                 std::optional<QString> sourceURL = std::nullopt) {
    return test::waitFor(maker->make(request, sourceURL, cover, part));
  }
  // Asks the store that is open now, so after open() the readings come from the reopened file.
  std::vector<store::Ref<StoredReading>> stored() { return store->context().fetch<StoredReading>(); }

  const QString kArticle = QStringLiteral("https://example.org/story");
  // The members depend on this order: services takes the recogniser's address, service takes the
  // network and the double's address, and held takes a path inside dir. Destruction runs
  // backwards, so the folder goes last.
  test::TempDir dir;
  FakeLanguageRecogniser recogniser;
  test::Services services{std::nullopt, &recogniser};
  test::ApiServer api;
  ReadingService service{services.network, services.reachability, api.url(),
                         ReadingService::Limits{.sessionIdle = 5s, .resource = 20s}};
  HeldSource held{dir.path(QStringLiteral("Dravin/ReadingSources"))};
  std::unique_ptr<Store> store;
  std::unique_ptr<ReadingMaker> maker;
};

TEST_F(ReadingMakerTest, ALinkBecomesAStoredReadingThroughEveryStep) {
  // The spy has to be attached before the make starts, or the early steps would be missed.
  QSignalSpy steps(maker.get(), &ReadingMaker::stepChanged);
  const store::Ref<StoredReading> reading = make(SourceRequest::link(QUrl(kArticle)), QStringLiteral("https://example.org/c.png"));
  ASSERT_TRUE(reading) << maker->failure().value_or(QString()).toStdString();
  QList<int> seen;
  for (const QList<QVariant>& s : steps) seen << s.at(0).toInt();
  EXPECT_EQ(seen, (QList<int>{1, 2, 3, 4}));  // it started at 0
  EXPECT_EQ(maker->step(), 4);
  EXPECT_FALSE(maker->failure());
  EXPECT_FALSE(maker->making());

  // The request asked at the learner's level, in the learner's languages.
  const auto requests = api.http().requests();
  // An assertion rather than an expectation, since back() on an empty list would be undefined.
  ASSERT_FALSE(requests.empty());
  const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(requests.back().body)).object();
  EXPECT_EQ(body.value(QLatin1String("source")).toString(), QStringLiteral("en"));
  EXPECT_EQ(body.value(QLatin1String("target")).toString(), QStringLiteral("ko"));
  // The level is taken from the request and compared with the stored one further down, so the test
  // doesn't depend on which level the learner is given by default.
  const QString level = body.value(QLatin1String("level")).toString();

  // What was stored, read back from the file.
  const QUuid id = reading->id;
  open();
  const auto all = stored();
  ASSERT_EQ(all.size(), 1u);
  const StoredReading& r = *all.front();
  EXPECT_EQ(r.id, id);
  EXPECT_EQ(r.title, QStringLiteral("A small story"));
  EXPECT_EQ(r.kindRaw, QStringLiteral("article"));
  EXPECT_EQ(r.origin, QStringLiteral("Example News"));
  EXPECT_EQ(r.sourceURL, kArticle);
  EXPECT_EQ(r.coverURL, QStringLiteral("https://example.org/c.png"));
  EXPECT_EQ(r.targetLevelRaw, level);
  EXPECT_EQ(r.taggedLevelRaw, level);
  EXPECT_EQ(r.topicRaw, QStringLiteral("Everyday life"));
  EXPECT_EQ(r.languageRaw, QStringLiteral("en"));
  // The size must hold before the sections are indexed below. The five paragraphs of the page end
  // up in two sections, three of them in the first.
  ASSERT_EQ(r.sections.size(), 2);
  EXPECT_FALSE(r.sections[0].heading);  // an empty heading is stored as none
  EXPECT_EQ(r.sections[1].heading, QStringLiteral("Section 2"));
  EXPECT_EQ(r.sections[0].paragraphs.size(), 3);
  // A page short enough for one reading starts no series, and a link has no file type.
  EXPECT_FALSE(isPart(r));
  EXPECT_FALSE(r.fileTypeRaw);
}

TEST_F(ReadingMakerTest, ALongPageIsHeldAndItsNextPartMadeFromTheHeldText) {
  // A real text nobody here wrote: the GPL, some 35,000 characters.
  QFile gpl(QStringLiteral("/usr/share/common-licenses/GPL-3"));
  if (!gpl.open(QIODevice::ReadOnly)) GTEST_SKIP() << "no GPL-3 text on this system";
  const QString text = QString::fromUtf8(gpl.readAll());
  // The expected count comes from the same splitter that the maker's result is compared with, so a
  // changed part size doesn't break the test. At least three parts keep the second one from being
  // the last.
  const QStringList parts = ReadingParts::parts(text);
  ASSERT_GE(parts.size(), 3);
  const QString url = QStringLiteral("https://www.gnu.org/licenses/gpl-3.0.txt");
  api.page(url, test::ApiServer::Page{.title = QStringLiteral("GNU General Public License"), .text = text,
                                      .site = QStringLiteral("gnu.org")});

  // No part is passed in: the maker itself finds that the page is too long, starts a series and
  // makes part 1 of it.
  const store::Ref<StoredReading> first = make(SourceRequest::link(QUrl(url)));
  ASSERT_TRUE(first) << maker->failure().value_or(QString()).toStdString();
  ASSERT_TRUE(first->seriesID);
  EXPECT_EQ(first->partIndex, 1);
  EXPECT_EQ(first->partCount, parts.size());
  EXPECT_TRUE(hasNextPart(*first));
  // The held text is the whole page, not just what is left after part 1, because a later part is
  // found by splitting it again and picking by index.
  EXPECT_EQ(held.read(*first->seriesID), text);
  EXPECT_TRUE(canMakeNextPart(*first, held));

  const std::optional<NextPart> next = nextPartRequest(*first, held);
  ASSERT_TRUE(next);
  // The next request carries just the text and title of the part, so the cover and the source URL
  // are handed on from the first reading. Without them the second part would lose its link to the
  // page.
  const store::Ref<StoredReading> second = make(next->request, first->coverURL, next->part, first->sourceURL);
  ASSERT_TRUE(second) << maker->failure().value_or(QString()).toStdString();
  EXPECT_EQ(second->seriesID, first->seriesID);
  EXPECT_EQ(second->partIndex, 2);
  EXPECT_EQ(second->partCount, first->partCount);
  EXPECT_EQ(second->kindRaw, QStringLiteral("article"));  // the series' kind, though made from text
  EXPECT_EQ(second->sourceURL, url);
  QStringList written;
  for (const StoredSection& s : second->sections) written += s.paragraphs;
  // Storing a part as paragraphs changes its line breaks, so both sides have their white space
  // collapsed and the words alone are compared.
  EXPECT_EQ(written.join(QStringLiteral("\n\n")).simplified(), parts[1].simplified());

  // The request for the second part named its place in the series.
  const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(api.http().requests().back().body)).object();
  // The service is told "text", since that is what was sent, while the stored reading above keeps
  // the kind "article" from its series.
  EXPECT_EQ(body.value(QLatin1String("kind")).toString(), QStringLiteral("text"));
  EXPECT_EQ(body.value(QLatin1String("part")).toObject().value(QLatin1String("index")).toInt(), 2);
  // Two readings are stored, but they share a series and so count as one in the collapsed list.
  EXPECT_EQ(collapsingParts(stored()).size(), 1u);
}

// All the makes in this test go into one notebook, which is why the count at the end covers them
// together.
TEST_F(ReadingMakerTest, DocumentsPastedTextAndVideosAreMadeToo) {
  const LocalDocumentReader documents;
  // A PDF, an EPUB and a text file, each made on the spot and read as the sheet reads them.
  test::writePdf(dir.path(QStringLiteral("notes.pdf")),
                 {{QStringLiteral("Birds sing at dawn, and the garden wakes with them."),
                   QStringLiteral("Some of them sing alone, some in a choir of many voices.")},
                  {QStringLiteral("In winter the garden is quiet, and the birds save their songs for spring.")}},
                 QStringLiteral("Birds in the garden"));
  // Read on a worker thread, as the sheet reads it.
  const DocumentResult pdf = test::waitFor(readDocument(documents, dir.path(QStringLiteral("notes.pdf")), DocumentKind::Pdf));
  ASSERT_TRUE(pdf) << pdf.error().message.toStdString();
  // documentRequest derives the request from the extracted text and the document kind; the EPUB
  // and text cases below build theirs by hand with an explicit file type. Both ways must lead to
  // the right stored type.
  const store::Ref<StoredReading> fromPdf = make(documentRequest(pdf.text(), DocumentKind::Pdf));
  ASSERT_TRUE(fromPdf) << maker->failure().value_or(QString()).toStdString();
  EXPECT_EQ(fromPdf->kindRaw, QStringLiteral("document"));
  EXPECT_EQ(fromPdf->fileTypeRaw, QStringLiteral("pdf"));
  EXPECT_EQ(fromPdf->title, QStringLiteral("Birds in the garden"));
  EXPECT_FALSE(fromPdf->sourceURL);

  // A minimal EPUB: the mimetype entry comes first, as the format requires, the container points
  // to book.opf, its manifest gives one.xhtml the id "a", and the reading order lists "a". If one
  // link in that chain is broken, the reader can't reach the chapter.
  ASSERT_TRUE(test::writeZip(dir.path(QStringLiteral("book.epub")),
                             {{QStringLiteral("mimetype"), QByteArrayLiteral("application/epub+zip"), false},
                              {QStringLiteral("META-INF/container.xml"), test::container(QStringLiteral("book.opf"))},
                              {QStringLiteral("one.xhtml"), test::xhtml(QStringLiteral("<h1>One</h1><p>") + paragraphs(1) + QStringLiteral("</p>"))},
                              {QStringLiteral("book.opf"),
                               test::package(QStringLiteral("A book"), {{QStringLiteral("a"), QStringLiteral("one.xhtml"),
                                                                         QStringLiteral("application/xhtml+xml"), QString()}},
                                             {QStringLiteral("a")})}}));
  const DocumentResult epub = documents.read(dir.path(QStringLiteral("book.epub")), DocumentKind::Epub);
  ASSERT_TRUE(epub) << epub.error().message.toStdString();
  const store::Ref<StoredReading> fromEpub = make(SourceRequest::document(epub.text().text, epub.text().title, FileType::Epub));
  ASSERT_TRUE(fromEpub);
  EXPECT_EQ(fromEpub->fileTypeRaw, QStringLiteral("epub"));

  QFile txt(dir.path(QStringLiteral("notes.txt")));
  ASSERT_TRUE(txt.open(QIODevice::WriteOnly));
  // Writes UTF-16 with a byte order mark in front. The mark FF FE means little-endian, which
  // matches QString's own units on a little-endian machine, and each unit takes two bytes, hence
  // the size times 2. The temporary string lives until the whole expression has been copied into
  // the byte array.
  txt.write(QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(paragraphs(2).utf16()), paragraphs(2).size() * 2));
  txt.close();
  const DocumentResult text = documents.read(dir.path(QStringLiteral("notes.txt")), DocumentKind::Text);
  ASSERT_TRUE(text);
  const store::Ref<StoredReading> fromText = make(SourceRequest::document(text.text().text, text.text().title, FileType::Txt));
  ASSERT_TRUE(fromText);
  EXPECT_EQ(fromText->fileTypeRaw, QStringLiteral("txt"));

  const store::Ref<StoredReading> pasted = make(SourceRequest::text(paragraphs(4), QStringLiteral("My notes")));
  ASSERT_TRUE(pasted);
  EXPECT_EQ(pasted->kindRaw, QStringLiteral("text"));
  EXPECT_EQ(pasted->title, QStringLiteral("My notes"));

  test::ApiServer::Page talk{.title = QStringLiteral("A talk"), .kind = QStringLiteral("video")};
  talk.videoID = QStringLiteral("dQw4w9WgXcQ");
  talk.captionsManual = true;
  for (int i = 0; i < 12; ++i) talk.captions << StoredCaption{i * 2.5, 2.5, QStringLiteral("Line %1 of the talk goes on.").arg(i)};
  api.page(QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ"), talk);
  // The link carries an extra t=5 that the registered page address lacks, and must still lead to
  // the same video.
  const store::Ref<StoredReading> video =
      make(SourceRequest::link(QUrl(QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=5"))));
  ASSERT_TRUE(video) << maker->failure().value_or(QString()).toStdString();
  EXPECT_EQ(video->kindRaw, QStringLiteral("video"));
  EXPECT_EQ(video->videoID, QStringLiteral("dQw4w9WgXcQ"));
  EXPECT_EQ(video->captions, talk.captions);
  EXPECT_TRUE(video->captionsManual);
  // One each from the PDF, the EPUB, the text file, the pasted text and the video.
  EXPECT_EQ(stored().size(), 5u);
}

TEST_F(ReadingMakerTest, ALongPastedTextIsHeldAndItsFirstPartMade) {
  // Some 36,000 characters, enough for more than one part.
  const QString text = paragraphs(400);
  const QStringList parts = ReadingParts::parts(text);
  ASSERT_GE(parts.size(), 2);
  const store::Ref<StoredReading> first = make(SourceRequest::text(text, QStringLiteral("Long notes")));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->partCount, parts.size());
  EXPECT_EQ(held.read(*first->seriesID), text);
  const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(api.http().requests().back().body)).object();
  // The service gets the first part alone, although the whole text is held on disk.
  EXPECT_EQ(body.value(QLatin1String("text")).toString(), parts.first());
}

TEST_F(ReadingMakerTest, AFailedMakeStoresNothingAndSaysWhy) {
  // This address was never registered with the double, so the read fails. The reason shown must be
  // the exact line of the Unreachable case.
  const store::Ref<StoredReading> none = make(SourceRequest::link(QUrl(QStringLiteral("https://example.org/missing"))));
  EXPECT_FALSE(none);
  EXPECT_EQ(maker->failure(), ReadingFailure(ReadingFailure::Case::Unreachable).message());
  EXPECT_FALSE(maker->making());
  EXPECT_TRUE(stored().empty());

  // A long text whose first part fails keeps no held text.
  api.failRead(test::ApiServer::ReadFault{.cutAfterLines = 3});
  EXPECT_FALSE(make(SourceRequest::text(paragraphs(400), QStringLiteral("Long"))));
  EXPECT_TRUE(QDir(held.folder()).entryList(QDir::Files).isEmpty());

  // The next make clears the failure.
  EXPECT_TRUE(make(SourceRequest::link(QUrl(kArticle))));
  EXPECT_FALSE(maker->failure());
}

TEST_F(ReadingMakerTest, OneMakeAtATime) {
  // The delay between chunks keeps the first make running long enough for the second call to meet
  // it.
  api.setChunkDelay(30);
  // The task starts at the call, without being awaited, so making() is already true on the next
  // line.
  QCoro::Task<store::Ref<StoredReading>> first = maker->make(SourceRequest::link(QUrl(kArticle)));
  EXPECT_TRUE(maker->making());
  // The second make is refused with a null result instead of being queued; the first goes on
  // undisturbed and stores the single reading counted below.
  EXPECT_FALSE(test::waitFor(maker->make(SourceRequest::link(QUrl(kArticle)))));
  EXPECT_TRUE(test::waitFor(std::move(first)));
  EXPECT_EQ(stored().size(), 1u);
}

}  // namespace
}  // namespace dravin
