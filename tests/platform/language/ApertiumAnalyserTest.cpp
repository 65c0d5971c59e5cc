#include "platform/language/ApertiumAnalyser.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "support/PrintTo.h"
#include "support/TempDir.h"

namespace dravin {
namespace {

using Reading = ApertiumAnalyser::Reading;

const QString kSpanish = QStringLiteral("/usr/share/apertium/apertium-eng-spa/spa-eng.automorf.bin");

TEST(ApertiumAnalyser, ReadsAUnitOfItsOutput) {
  EXPECT_EQ(ApertiumAnalyser::parse(QStringLiteral("órdenes/orden<n><f><pl>/orden<n><m><pl>")),
            (std::vector<Reading>{{QStringLiteral("orden"), {"n", "f", "pl"}, false},
                                  {QStringLiteral("orden"), {"n", "m", "pl"}, false}}));
  // a joined form is read by its first part
  EXPECT_EQ(ApertiumAnalyser::parse(QStringLiteral("dime/decir<vblex><imp><p2><sg>+me<prn><enc><p1><mf><sg>")),
            (std::vector<Reading>{{QStringLiteral("decir"), {"vblex", "imp", "p2", "sg"}, true}}));
  EXPECT_TRUE(ApertiumAnalyser::parse(QStringLiteral("qwxz/*qwxz")).empty());  // unknown
  // an escaped slash is part of the lemma, not a new reading
  EXPECT_EQ(ApertiumAnalyser::parse(QStringLiteral("a\\/b/a\\/b<n>")),
            (std::vector<Reading>{{QStringLiteral("a/b"), {"n"}, false}}));
}

TEST(ApertiumAnalyser, GivesTheReadingsOfOneWord) {
  const ApertiumAnalyser analyser(kSpanish);
  ASSERT_TRUE(analyser.installed());
  const auto estuvieran = analyser.readings(QStringLiteral("estuvieran"));
  ASSERT_TRUE(estuvieran);
  ASSERT_FALSE(estuvieran->empty());
  EXPECT_EQ(estuvieran->front().lemma, QStringLiteral("estar"));
  EXPECT_EQ(estuvieran->front().tags.value(0), QStringLiteral("vblex"));
  // the program is kept running: later words are read by the same one
  const auto elija = analyser.readings(QStringLiteral("elija"));
  ASSERT_TRUE(elija);
  ASSERT_FALSE(elija->empty());
  EXPECT_EQ(elija->front().lemma, QStringLiteral("elegir"));
  // unknown words and words it reads as two give no readings
  for (const char* word : {"qwxzvk", "d'un", "a/b"}) {
    const auto readings = analyser.readings(QString::fromUtf8(word));
    ASSERT_TRUE(readings) << word;
    EXPECT_TRUE(readings->empty()) << word;
  }
  // the stream format's own characters are escaped: each is answered, and
  // the next word still gets its own answer
  for (const char* word : {"^$", "<x>", "un\\", "[a]{b}@"}) EXPECT_TRUE(analyser.readings(QString::fromUtf8(word))) << word;
  const auto casa = analyser.readings(QStringLiteral("casas"));
  ASSERT_TRUE(casa && !casa->empty());
  EXPECT_EQ(casa->front().lemma, QStringLiteral("casa"));
}

TEST(ApertiumAnalyser, WithoutItsFileOrProgramNoWordHasReadings) {
  const ApertiumAnalyser missing(QStringLiteral("/nonexistent/x.automorf.bin"));
  EXPECT_FALSE(missing.installed());
  EXPECT_FALSE(missing.readings(QStringLiteral("casa")));
  const ApertiumAnalyser noProgram(kSpanish, std::chrono::milliseconds(500), QStringLiteral("no-such-lt-proc"));
  EXPECT_FALSE(noProgram.readings(QStringLiteral("casa")));
  const ApertiumAnalysers analysers({{QStringLiteral("es"), QStringLiteral("/nonexistent/x.automorf.bin")}});
  EXPECT_EQ(analysers.forLanguage(QStringLiteral("es")), nullptr);
  EXPECT_EQ(ApertiumAnalysers().forLanguage(QStringLiteral("de")), nullptr);
  ASSERT_NE(ApertiumAnalysers().forLanguage(QStringLiteral("fr")), nullptr);
}

QString script(const test::TempDir& dir, const QString& name, const QByteArray& text) {
  const QString path = dir.path() + QLatin1Char('/') + name;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  file.write(text);
  file.close();
  file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
  return path;
}

// A program that reads but never answers is given up on within the time-out,
// ended, and started afresh for the next word.
TEST(ApertiumAnalyser, AProgramThatDoesNotAnswerIsEndedAfterTheTimeOut) {
  test::TempDir dir;
  const QString silent = script(dir, QStringLiteral("silent"), "#!/bin/sh\nexec sleep 30\n");
  ASSERT_FALSE(silent.isEmpty());
  const ApertiumAnalyser analyser(kSpanish, std::chrono::milliseconds(150), silent, ApertiumAnalyser::kRemembered,
                                  std::chrono::milliseconds(100));
  for (int attempt = 0; attempt < 2; ++attempt) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(analyser.readings(QStringLiteral("casa")));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  }
}

// A program slow to load its transducer (a busy machine) still answers its
// first word: it is not ended for its start, nor started again for each word.
TEST(ApertiumAnalyser, AProgramSlowToStartAnswersItsFirstWord) {
  test::TempDir dir;
  const QString slow = script(dir, QStringLiteral("slow"), "#!/bin/sh\nsleep 0.6\nexec lt-proc \"$@\"\n");
  ASSERT_FALSE(slow.isEmpty());
  const ApertiumAnalyser analyser(kSpanish, std::chrono::milliseconds(150), slow, 0);
  for (const char* word : {"casas", "dan"}) {
    const auto readings = analyser.readings(QString::fromLatin1(word));
    ASSERT_TRUE(readings) << word;
    EXPECT_FALSE(readings->empty()) << word;
  }
}

TEST(ApertiumAnalyser, ServesManyThreadsOneWordAtATime) {
  const ApertiumAnalyser analyser(kSpanish);
  std::vector<std::thread> threads;
  std::vector<int> right(6, 0);
  for (size_t t = 0; t < right.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        const auto readings = analyser.readings(t % 2 ? QStringLiteral("casas") : QStringLiteral("dan"));
        const QString expected = t % 2 ? QStringLiteral("casa") : QStringLiteral("dar");
        if (readings && !readings->empty() && readings->front().lemma == expected) ++right[t];
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int r : right) EXPECT_EQ(r, 20);
}

}  // namespace
}  // namespace dravin
