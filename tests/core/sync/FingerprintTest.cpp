#include "core/sync/Fingerprint.h"

#include <QCryptographicHash>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/notebook/Capture.h"
#include "core/notebook/NotebookStore.h"
#include "core/notebook/SyncClock.h"
#include "core/notebook/Word.h"
#include "core/notebook/WrittenSentence.h"
#include "core/sync/Rows.h"

namespace dravin {
namespace {

using store::Ref;
using test::at;

QString sha256(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

TEST(Fingerprint, TheWorkedExamplesAndHowEntriesAreJoined) {
  EXPECT_EQ(Fingerprint().text(QStringLiteral("abc")).absent().hex(),
            QStringLiteral("7025242791b6ef7b73dd34692a699a9fd57fc91eccb77eaa37e9d3caefe63ed6"));
  EXPECT_EQ(Fingerprint().text(QStringLiteral("abc")).hex(),
            QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
  EXPECT_EQ(Fingerprint().text(QStringLiteral("a")).list({QStringLiteral("b"), QStringLiteral("c")}).flag(true).hex(),
            sha256(QByteArray("a\x01" "b\x02" "c\x01" "1")));

  // An absent text and the empty text differ; an empty list and a list of
  // one empty text do not; a text that is the marker itself reads as absent.
  EXPECT_NE(Fingerprint().text(std::optional<QString>()).hex(), Fingerprint().text(QString()).hex());
  EXPECT_EQ(Fingerprint().list({}).hex(), Fingerprint().list({QString()}).hex());
  EXPECT_EQ(Fingerprint().list({}).hex(), Fingerprint().text(QString()).hex());
  EXPECT_EQ(Fingerprint().text(QString::fromLatin1("\0nil", 4)).hex(), Fingerprint().absent().hex());
  EXPECT_EQ(Fingerprint().text(QStringLiteral("日本")).hex(), sha256(QStringLiteral("日本").toUtf8()));
  EXPECT_EQ(Fingerprint().instant(at("2025-03-14T09:26:53.589Z")).hex(),
            Fingerprint().text(QStringLiteral("2025-03-14T09:26:53.589Z")).hex());
  EXPECT_EQ(Fingerprint().instant(std::optional<QDateTime>()).hex(), Fingerprint().absent().hex());
  EXPECT_EQ(Fingerprint().flag(false).integer(-42).hex(), sha256("0\x01-42"));
}

TEST(Fingerprint, NumbersAreTheirShortestTextWithAFraction) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0.1, "0.1"},
      {13, "13.0"},
      {2.5, "2.5"},
      {0, "0.0"},
      {-0.0, "-0.0"},
      {1.0 / 3.0, "0.3333333333333333"},
      {1e21, "1e+21"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Fingerprint().number(c.value).hex(), Fingerprint().text(QString::fromLatin1(c.text)).hex()) << c.text;
  }
}

TEST(Fingerprint, IdentifiersAreUpperCase) {
  const QUuid id = QUuid::fromString(QStringLiteral("{6f9619ff-8b86-d011-b42d-00c04fc964ff}"));
  EXPECT_EQ(Fingerprint().identifier(id).hex(), sha256("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
  EXPECT_EQ(Fingerprint().identifier(std::nullopt).hex(), Fingerprint().absent().hex());
}

class RecordFingerprintTest : public ::testing::Test {
 protected:
  Ref<Word> word(const QString& lemma) {
    return ctx().insert(std::make_shared<Word>(lemma, at("2026-03-01T10:00:00.125Z")));
  }
  Ref<Capture> capture(const Ref<Word>& owner) {
    auto c = std::make_shared<Capture>();
    c->rawText = QStringLiteral("Häuser");
    c->capturedAt = at("2026-03-02T11:00:00Z");
    owner.edit()->captures.append(c);
    return Ref<Capture>(c);
  }
  store::Context& ctx() { return notebook.context(); }
  test::NotebookStore notebook;
};

TEST_F(RecordFingerprintTest, AWordHasFortyEntriesInTheOrderOfItsRow) {
  auto w = word(QStringLiteral("Haus"));
  w.edit()->definition.meaning = QStringLiteral("house");
  w.edit()->definition.synonyms = {QStringLiteral("Heim"), QStringLiteral("Gebäude")};
  w.edit()->review.stability = 3.25;
  w.edit()->review.reps = 2;
  w.edit()->priorLapses = 1;
  const QByteArray n("\0nil", 4);
  QByteArray expected = "Haus\x01" + n + "\x01" "house" "\x01" + n + "\x01" + n + "\x01" + n + "\x01" + n + "\x01" +
                        n + "\x01" "Heim\x02" + QStringLiteral("Gebäude").toUtf8() +
                        "\x01\x01\x01\x01\x01" + n + "\x01\x01\x01" "pending" "\x01" + n + "\x01" + n + "\x01" + n +
                        "\x01" "1" "\x01" + n + "\x01\x01\x01\x01\x01\x01" "2026-03-01T10:00:00.125Z" "\x01"
                        "2026-03-01T10:00:00.125Z" "\x01" + n + "\x01" "3.25" "\x01" "0.0" "\x01" "0.0" "\x01"
                        "0.0" "\x01" "0" "\x01" "2" "\x01" "0" "\x01" "0" "\x01" + n + "\x01" + n;
  EXPECT_EQ(expected.count('\x01'), 39);
  EXPECT_EQ(syncFingerprint(*w), sha256(expected));

  // Fields outside the row do not count; every one in it does.
  const QString before = syncFingerprint(*w);
  w.edit()->drawing = QByteArray("ink");
  w.edit()->definition.forms = QStringList{QStringLiteral("Häuser")};
  EXPECT_EQ(syncFingerprint(*w), before);
  w.edit()->review.lastGradedAt = at("2026-03-03T08:00:00Z");
  EXPECT_NE(syncFingerprint(*w), before);
}

TEST_F(RecordFingerprintTest, ACaptureWritesItsInputAndSourceGroupsOnlyWhenTheyCarrySomething) {
  auto w = word(QStringLiteral("Haus"));
  auto c = capture(w);
  const QByteArray n("\0nil", 4);
  const QByteArray head = "Haus\x01" + QStringLiteral("Häuser").toUtf8() + "\x01" "2026-03-02T11:00:00.000Z\x01" + n +
                          "\x01" + n;
  EXPECT_EQ(syncFingerprint(*c), sha256(head));

  const QUuid reading = QUuid::fromString(QStringLiteral("{0b8e2b8a-3c11-4d57-9e4c-4e3f4f0f8a01}"));
  c.edit()->readingID = reading;
  const QByteArray input = "\x01" + n + "\x01" "0B8E2B8A-3C11-4D57-9E4C-4E3F4F0F8A01";
  EXPECT_EQ(syncFingerprint(*c), sha256(head + input));

  // A title that is nothing but an address still opens the source group,
  // with the title absent; the link is its shareable form.
  c.edit()->sourceTitle = QStringLiteral("ana@example.org");
  c.edit()->sourceLink = QStringLiteral("https://user:pw@example.org/a?q=1#top");
  EXPECT_EQ(syncFingerprint(*c),
            sha256(head + input + "\x01" + n + "\x01" + n + "\x01" "https://example.org/a" "\x01" + n));

  // The word's lemma is the capture's first entry.
  const QString before = syncFingerprint(*c);
  w.edit()->lemma = QStringLiteral("haus");
  EXPECT_NE(syncFingerprint(*c), before);
  auto orphan = ctx().insert(std::make_shared<Capture>());
  EXPECT_EQ(syncFingerprint(*orphan).size(), 64);
}

TEST_F(RecordFingerprintTest, ASentenceHasTenEntries) {
  auto w = word(QStringLiteral("Haus"));
  auto s = std::make_shared<WrittenSentence>(QStringLiteral("Das Haus ist groß."), QStringLiteral("Das Haus ist groß."),
                                             QStringLiteral("correct"), true, QString(), false, QStringLiteral("de"),
                                             QStringLiteral("en"), at("2026-03-04T12:00:00Z"));
  w.edit()->sentences.append(s);
  EXPECT_EQ(syncFingerprint(*s), sha256("Haus\x01" + QStringLiteral("Das Haus ist groß.").toUtf8() + "\x01" +
                                        QStringLiteral("Das Haus ist groß.").toUtf8() +
                                        "\x01" "correct\x01" "1\x01\x01" "0\x01" "de\x01" "en\x01"
                                        "2026-03-04T12:00:00.000Z"));
}

TEST_F(RecordFingerprintTest, WhatNeedsAPush) {
  auto w = word(QStringLiteral("Haus"));
  auto c = capture(w);
  const QUuid id = QUuid::createUuid();
  struct Case {
    const char* name;
    std::optional<QUuid> syncID;
    bool synced;  // the synced fingerprint is the current one
    bool absentFingerprint;
    bool needsPush;
  };
  const Case cases[] = {
      {"new", std::nullopt, false, true, true},
      {"row id without fingerprint", id, false, true, true},
      {"fingerprint without row id", std::nullopt, true, false, true},
      {"changed since", id, false, false, true},
      {"clean", id, true, false, false},
  };
  for (const auto& k : cases) {
    c.edit()->syncID = k.syncID;
    c.edit()->syncedFingerprint =
        k.absentFingerprint ? store::OptionalText() : store::OptionalText(k.synced ? syncFingerprint(*c) : "0000");
    EXPECT_EQ(needsPush(*c), k.needsPush) << k.name;
  }
  c.edit()->syncID = id;
  c.edit()->syncedFingerprint = syncFingerprint(*c);
  c.edit()->syncID = QUuid::createUuid();  // not an entry
  EXPECT_FALSE(needsPush(*c));
  w.edit()->lemma = QStringLiteral("Häuschen");
  EXPECT_TRUE(needsPush(*c));

  EXPECT_TRUE(hasChanges(*w));
  w.edit()->syncedFingerprint = syncFingerprint(*w);
  EXPECT_FALSE(hasChanges(*w));
  w.edit()->setDefinitionState(DefinitionState::Ready);
  EXPECT_TRUE(hasChanges(*w));
}

}  // namespace
}  // namespace dravin
