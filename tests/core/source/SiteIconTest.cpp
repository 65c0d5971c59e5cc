/*
 * Runs the icon cache against an HTTP server on the loopback interface. A fixture case registers
 * the two icon paths of a host with serve(), builds a SiteIcon over a temporary folder and asks
 * for a page's icon. Unless a readable file is already in the folder, that first ask returns
 * nothing and starts a fetch, which completes only while the event loop runs, so cases wait on
 * arrivalsChanged or settle(). The outcome is then read from a second ask, from the PNG in the
 * folder and from the requests the server recorded.
 */
#include "core/source/SiteIcon.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "support/HttpServer.h"
#include "support/LoopbackNetwork.h"
#include "support/TempDir.h"

namespace dravin {
namespace {

// A flat fill compresses to a small file, while random pixels barely compress, so `noise` gives a
// file whose size follows the pixel count. A format without a Qt writer would leave the bytes
// empty.
std::string imageBytes(int width, const char* format, bool noise = false) {
  QImage image(width, width, QImage::Format_ARGB32);
  image.fill(Qt::darkCyan);
  if (noise) {
    for (int y = 0; y < width; ++y) {
      for (int x = 0; x < width; ++x) image.setPixel(x, y, QRandomGenerator::global()->generate());
    }
  }
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return buffer.data().toStdString();
}

// A site on the loopback server under /<name>: each path answers a status
// and a body.
struct Answer {
  int status = 404;
  std::string body;
};

class SiteIconTest : public ::testing::Test {
 protected:
  void serve(const QString& host, const Answer& touchIcon, const Answer& favicon) {
    const std::string prefix = "/" + host.toStdString();
    for (const auto& [path, answer] : {std::pair{"/apple-touch-icon.png", touchIcon}, std::pair{"/favicon.ico", favicon}}) {
      // The handler runs after serve() has returned, so it holds its own copy of the answer; a
      // reference would dangle.
      server.raw().Get(prefix + path, [answer](const httplib::Request&, httplib::Response& res) {
        res.status = answer.status;
        // The label is image/png for ICO bytes and error bodies too, so only the bytes tell the
        // real format.
        res.set_content(answer.body, "image/png");
      });
    }
    network.route(host, server.url(QLatin1Char('/') + host));
  }

  // The closing slash in the prefix keeps a host from also counting requests for a longer name
  // that begins with it.
  size_t requestsFor(const QString& host) const {
    size_t n = 0;
    for (const auto& r : server.requests()) n += r.path.starts_with("/" + host.toStdString() + "/");
    return n;
  }

  // qWaitFor keeps the event loop turning, which the replies need. A host that was not asked for
  // yet is not loading and settles at once, so ask first. False means 20 seconds passed.
  bool settle(SiteIcon& icons, const QString& host) {
    return QTest::qWaitFor([&] { return !icons.isLoading(host); }, 20000);
  }

  static QUrl page(const QString& host) { return QUrl(QStringLiteral("https://%1/some/page").arg(host)); }

  test::TempDir dir;
  test::HttpServer server;
  test::LoopbackNetwork network;
};

TEST_F(SiteIconTest, AFaviconAfterAMissingTouchIconIsKeptAsPNG) {
  serve(QStringLiteral("news.test"), {404, "no"}, {200, imageBytes(32, "ICO")});
  SiteIcon icons(dir.path(), network);
  // The spy counts only signals sent after it is made, so it comes before the ask.
  QSignalSpy arrivals(&icons, &SiteIcon::arrivalsChanged);

  EXPECT_FALSE(icons.icon(page("news.test")));
  ASSERT_TRUE(arrivals.wait(20000));
  EXPECT_EQ(icons.arrivals(), 1);
  EXPECT_EQ(arrivals.count(), 1);

  const auto icon = icons.icon(page("news.test"));
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width(), 32);
  // The server sent ICO bytes, so a file that reads as PNG was encoded anew and not copied from
  // the download.
  QImageReader file(dir.path("news.test.png"));
  EXPECT_EQ(file.format(), QByteArray("png"));
  EXPECT_EQ(file.read().width(), 32);

  // The order matters here: the favicon is requested second, after the touch icon answered 404.
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].path, "/news.test/apple-touch-icon.png");
  EXPECT_EQ(requests[1].path, "/news.test/favicon.ico");
  EXPECT_EQ(requests[1].headers.find("Accept")->second, "image/*");
}

TEST_F(SiteIconTest, AnIconNarrowerThanSixteenPointsLeavesTheHostMissing) {
  // Fifteen is one below the limit, and both paths serve it, so the favicon cannot rescue the
  // host.
  serve(QStringLiteral("tiny.test"), {200, imageBytes(15, "PNG")}, {200, imageBytes(15, "PNG")});
  SiteIcon icons(dir.path(), network);
  EXPECT_FALSE(icons.icon(page("tiny.test")));
  ASSERT_TRUE(settle(icons, "tiny.test"));
  EXPECT_TRUE(icons.isMissing("tiny.test"));
  EXPECT_EQ(icons.arrivals(), 0);
  EXPECT_FALSE(QFile::exists(dir.path("tiny.test.png")));

  EXPECT_FALSE(icons.icon(page("tiny.test")));  // not tried again in this run
  EXPECT_FALSE(icons.isLoading("tiny.test"));
  // Two requests are the two paths of the first ask; a larger count would mean the missing host
  // was fetched again.
  EXPECT_EQ(requestsFor("tiny.test"), 2u);
}

TEST_F(SiteIconTest, ManyAsksStartOneFetch) {
  serve(QStringLiteral("busy.test"), {200, imageBytes(64, "PNG")}, {404, ""});
  SiteIcon icons(dir.path(), network);
  QSignalSpy arrivals(&icons, &SiteIcon::arrivalsChanged);
  EXPECT_FALSE(icons.icon(page("busy.test")));
  EXPECT_FALSE(icons.icon(page("busy.test")));
  EXPECT_TRUE(icons.isLoading("busy.test"));
  ASSERT_TRUE(arrivals.wait(20000));
  // The touch icon succeeds, so one fetch makes one request and leaves the favicon alone. A second
  // fetch would raise the count.
  EXPECT_EQ(requestsFor("busy.test"), 1u);
  EXPECT_EQ(icons.icon(page("busy.test"))->width(), 64);
}

TEST_F(SiteIconTest, WwwAndTheBareHostAreTwoSites) {
  serve(QStringLiteral("www.site.test"), {200, imageBytes(32, "PNG")}, {404, ""});
  serve(QStringLiteral("site.test"), {200, imageBytes(48, "PNG")}, {404, ""});
  SiteIcon icons(dir.path(), network);
  // The capitals must lead to the same key as the lower-case name used below for waiting, for the
  // file and for the later ask.
  icons.icon(page("WWW.Site.test"));
  icons.icon(page("site.test"));
  ASSERT_TRUE(settle(icons, "www.site.test") && settle(icons, "site.test"));
  EXPECT_EQ(icons.arrivals(), 2);
  EXPECT_TRUE(QFile::exists(dir.path("www.site.test.png")));
  EXPECT_TRUE(QFile::exists(dir.path("site.test.png")));
  EXPECT_EQ(icons.icon(page("www.site.test"))->width(), 32);
}

TEST_F(SiteIconTest, AFileOnDiskIsAnsweredWithoutAnyRequest) {
  // The widths tell the sources apart: 20 comes from the disk, 64 would come from the server.
  QImage(20, 20, QImage::Format_ARGB32).save(dir.path("saved.test.png"), "PNG");
  serve(QStringLiteral("saved.test"), {200, imageBytes(64, "PNG")}, {404, ""});
  SiteIcon icons(dir.path(), network);
  const auto icon = icons.icon(page("saved.test"));
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width(), 20);
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(SiteIconTest, AnUnreadableFileIsFetchedAgainAndReplaced) {
  QFile broken(dir.path("broken.test.png"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not an image");
  // Closing flushes the text to disk before SiteIcon looks for the file.
  broken.close();
  serve(QStringLiteral("broken.test"), {200, imageBytes(40, "PNG")}, {404, ""});
  SiteIcon icons(dir.path(), network);
  QSignalSpy arrivals(&icons, &SiteIcon::arrivalsChanged);
  EXPECT_FALSE(icons.icon(page("broken.test")));
  ASSERT_TRUE(arrivals.wait(20000));
  EXPECT_EQ(QImage(dir.path("broken.test.png")).width(), 40);
}

TEST_F(SiteIconTest, ADownloadOverOneMebibyteIsNotDecoded) {
  // 700 x 700 pixels of 4 bytes are 1,960,000 bytes before compression, well above 1,048,576. The
  // assertion below stops the case if the encoded file is nevertheless too small to test the
  // limit.
  const std::string big = imageBytes(700, "PNG", true);
  ASSERT_GT(big.size(), size_t(SiteIcon::kLargestDownload));
  serve(QStringLiteral("big.test"), {200, big}, {200, big});
  SiteIcon icons(dir.path(), network);
  icons.icon(page("big.test"));
  ASSERT_TRUE(settle(icons, "big.test"));
  EXPECT_TRUE(icons.isMissing("big.test"));
  EXPECT_FALSE(QFile::exists(dir.path("big.test.png")));
}

TEST_F(SiteIconTest, OnlyValidHostNamesBecomeFileNames) {
  const struct {
    const char* url;
    const char* key;  // "" for none
  } cases[] = {
      {"https://WWW.Example.COM/x", "www.example.com"},
      {"https://bücher.de/", "xn--bcher-kva.de"},
      {"https://a_b.example/", "a_b.example"},
      {"https://127.0.0.1:8080/", "127.0.0.1"},
      {"file:///etc/passwd", ""},
      {"https://foo!bar.example/", ""},
      {"https://a..b/", ""},
      {"https://.example/", ""},
      {"https://example./", ""},
      {"https://[::1]/", ""},
  };
  // The key is the host in lower case and in its ASCII form, without the port. An address without
  // a host, an empty label, a "!" or a bracketed IPv6 address gives no key.
  for (const auto& c : cases) {
    const auto key = SiteIcon::keyOf(QUrl(QString::fromUtf8(c.url)));
    if (*c.key == '\0') EXPECT_FALSE(key) << c.url << " gave " << key.value_or(QString()).toStdString();
    else EXPECT_EQ(key, QLatin1String(c.key)) << c.url;
  }
  // 63 characters is the longest label accepted; the second address adds one "a" to reach 64 and
  // is refused.
  const QString label63(63, QLatin1Char('a'));
  EXPECT_TRUE(SiteIcon::keyOf(QUrl(QStringLiteral("https://%1.example/").arg(label63))));
  EXPECT_FALSE(SiteIcon::keyOf(QUrl(QStringLiteral("https://%1a.example/").arg(label63))));
  // Five labels of 63 and four dots make 319. Each label is acceptable alone, so it is the total
  // length that is refused.
  const QString longHost = QStringList(5, label63).join(QLatin1Char('.'));  // 319 characters
  EXPECT_FALSE(SiteIcon::keyOf(QUrl(QStringLiteral("https://%1/").arg(longHost))));
}

TEST_F(SiteIconTest, ABadHostMakesNoRequestAndNoFile) {
  // Both paths would answer with a usable icon, so zero requests show that the host was refused
  // before the network was used.
  serve(QStringLiteral("foo!bar.test"), {200, imageBytes(32, "PNG")}, {200, imageBytes(32, "PNG")});
  SiteIcon icons(dir.path(), network);
  EXPECT_FALSE(icons.icon(QUrl(QStringLiteral("https://foo!bar.test/page"))));
  EXPECT_FALSE(icons.isLoading(QStringLiteral("foo!bar.test")));  // no fetch was started
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(SiteIcon, TheApplicationsCacheLivesInTheDataFolder) {
  EXPECT_TRUE(SiteIcon::defaultFolder().endsWith(QStringLiteral("/Dravin/Icons")));
  QNetworkAccessManager network;
  const SiteIcon icons(SiteIcon::defaultFolder(), network);
  // The folder must exist once the object is built, before any icon is stored. No icon is asked
  // for, so the plain network manager sends nothing.
  EXPECT_TRUE(QDir(icons.folder()).exists());
}

}  // namespace
}  // namespace dravin
