// The covers' pictures over real HTTP on loopback: the cache, the second
// try 0.4 s after a failed one, and what is refused: addresses that are not
// http or https, replies that are not 2xx, more than 10 MiB, and pictures
// that would take more memory than the reader allows.

#include <QBuffer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

#include "app/library/CoverImages.h"
#include "support/HttpServer.h"

namespace dravin {
namespace {

using Clock = std::chrono::steady_clock;

QByteArray png(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

quint32 crc32(const QByteArray& bytes) {
  quint32 crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= quint8(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A small PNG whose header claims 40,000 × 40,000 pixels: decoding it would
// take 6 GB.
QByteArray bomb() {
  QByteArray bytes = png(1, 1);
  const auto put = [&](int at, quint32 value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
  };
  put(16, 40000);  // IHDR width
  put(20, 40000);  // IHDR height
  put(29, crc32(bytes.mid(12, 17)));
  return bytes;
}

class CoverImagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.on("GET", "/cover.png", [this](const httplib::Request&, httplib::Response& res) {
      note();
      res.set_content(png(40, 60).toStdString(), "image/png");
    });
    server.on("GET", "/missing.png", [this](const httplib::Request&, httplib::Response& res) {
      note();
      res.status = 404;
      res.set_content(png(4, 4).toStdString(), "image/png");
    });
    server.on("GET", "/huge.png", [this](const httplib::Request&, httplib::Response& res) {
      note();
      res.set_content(std::string(size_t(CoverImages::kMaxBytes) + 1024, 'x'), "image/png");
    });
    server.onStream("GET", "/streamed.png", [this](const httplib::Request&) {
      note();
      // No length announced: the reader stops once it has read too much.
      test::HttpServer::Stream stream;
      stream.contentType = "image/png";
      for (int i = 0; i < 12; ++i) stream.chunks.push_back({std::string(1024 * 1024, 'x'), 0});
      return stream;
    });
    server.on("GET", "/bomb.png", [this](const httplib::Request&, httplib::Response& res) {
      note();
      res.set_content(bomb().toStdString(), "image/png");
    });
  }

  void note() {
    std::lock_guard lock(mutex);
    times.push_back(Clock::now());
  }

  // Loads the address and waits for the answer (at most 10 s).
  std::optional<std::optional<QImage>> load(const QUrl& address) {
    std::optional<std::optional<QImage>> answer;
    QObject context;
    covers.load(address, &context, [&](const std::optional<QImage>& image) { answer = image; });
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, 10000)) return std::nullopt;
    return answer;
  }

  test::HttpServer server;
  QNetworkAccessManager network;
  CoverImages covers{network};
  std::mutex mutex;
  std::vector<Clock::time_point> times;
};

TEST_F(CoverImagesTest, OnlyWebAddressesAreLoaded) {
  struct Case {
    const char* address;
    bool loaded;
  };
  const std::vector<Case> cases = {
      {"https://images.example.com/a.jpg", true},
      {"HTTP://images.example.com/a.jpg", true},
      {"file:///etc/passwd", false},
      {"ftp://images.example.com/a.jpg", false},
      {"data:image/png;base64,AAAA", false},
      {"javascript:alert(1)", false},
      {"not an address", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CoverImages::addressOf(QString::fromUtf8(c.address)).has_value(), c.loaded) << c.address;
  }
  EXPECT_FALSE(CoverImages::addressOf(std::nullopt));
}

TEST_F(CoverImagesTest, APictureIsLoadedOnceAndKept) {
  const QUrl address = server.url(QStringLiteral("cover.png"));
  const auto first = load(address);
  ASSERT_TRUE(first && *first);
  EXPECT_EQ((*first)->size(), QSize(40, 60));
  ASSERT_TRUE(covers.cached(address));
  const auto second = load(address);
  ASSERT_TRUE(second && *second);
  EXPECT_EQ(covers.requests(), 1);
}

TEST_F(CoverImagesTest, AFailureIsTriedAgainAfterAPause) {
  const auto answer = load(server.url(QStringLiteral("missing.png")));
  ASSERT_TRUE(answer);
  EXPECT_FALSE(*answer);  // a 404 is no picture, whatever its body
  std::lock_guard lock(mutex);
  ASSERT_EQ(times.size(), 2u);
  EXPECT_GE(times[1] - times[0], std::chrono::milliseconds(380));
  EXPECT_FALSE(covers.cached(server.url(QStringLiteral("missing.png"))));
}

TEST_F(CoverImagesTest, TooMuchIsRefused) {
  for (const char* path : {"huge.png", "streamed.png", "bomb.png"}) {
    const auto answer = load(server.url(QString::fromLatin1(path)));
    ASSERT_TRUE(answer) << path;
    EXPECT_FALSE(*answer) << path;
  }
  EXPECT_EQ(covers.requests(), 6);  // each tried twice
}

TEST_F(CoverImagesTest, ALoadStopsWithItsCover) {
  bool answered = false;
  {
    QObject context;
    covers.load(server.url(QStringLiteral("missing.png")), &context, [&](const std::optional<QImage>&) { answered = true; });
  }
  QTest::qWait(800);
  EXPECT_FALSE(answered);
  EXPECT_LE(covers.requests(), 1);
}

}  // namespace
}  // namespace dravin
