/*
 * Checks how a stored reading turns its raw fields into usable values: progress, file type, level,
 * language and the article to display. Other tests build a reading from payload values and decode
 * sections and captions from JSON. The two sides treat bad input differently: progress clamps
 * out-of-range fields and an unknown file type falls back, whereas JSON decoding refuses the value
 * and can give a reason. The readings are plain objects and need no store.
 */
#include "core/notebook/StoredReading.h"

#include <QJsonDocument>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "support/PrintTo.h"

namespace dravin {
namespace {

// Paragraphs come first here so that minutes and heading can have defaults; the struct itself
// starts with the heading.
StoredSection section(QStringList paragraphs, int minutes = 2, std::optional<QString> heading = {}) {
  return StoredSection{std::move(heading), minutes, std::move(paragraphs)};
}

TEST(StoredReading, ProgressStaysBetweenZeroAndOne) {
  const QDateTime when(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC);
  struct Case {
    const char* name;
    int sections;
    int index;
    double within;
    bool finished;
    double progress;
  };
  // Comparisons with this value are false, so a clamp built from comparisons alone could let it
  // through into the result.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Progress is the section index plus the part read within it, divided by the number of sections:
  // index 1 and 0.5 of 4 sections give 1.5 / 4 = 0.375. Both inputs are clamped first, so index 7
  // of 3 becomes 2 and yields 2.5 / 3. With no sections the result is 0 without a division, unless
  // the reading is finished.
  const Case cases[] = {
      {"no sections", 0, 0, 0.5, false, 0},
      {"no sections, finished", 0, 0, 0, true, 1},
      {"start", 3, 0, 0, false, 0},
      {"half of the second", 4, 1, 0.5, false, 1.5 / 4},
      {"an index past the end counts as the last section", 3, 7, 0.5, false, 2.5 / 3},
      {"progress above 1 counts as 1", 3, 0, 1.7, false, 1.0 / 3},
      {"negative progress counts as 0", 3, 1, -0.2, false, 1.0 / 3},
      {"not a number counts as 0", 3, 1, nan, false, 1.0 / 3},
      {"the end of the last section", 3, 2, 1, false, 1},
      {"a negative index counts as the first section", 3, -5, 0.5, false, 0.5 / 3},
      {"finished whatever the fields say", 3, 0, 0, true, 1},
  };
  for (const auto& c : cases) {
    StoredReading r;
    for (int i = 0; i < c.sections; ++i) r.sections.append(section({QStringLiteral("text")}));
    r.sectionIndex = c.index;
    r.sectionProgress = c.within;
    // Only the presence of this date marks a reading as finished; the time itself plays no part.
    if (c.finished) r.finishedAt = when;
    EXPECT_DOUBLE_EQ(r.progress(), c.progress) << c.name;
    EXPECT_EQ(r.isFinished(), c.finished) << c.name;
  }
}

TEST(StoredReading, FileTypeLevelAndLanguageReadTheirRawFields) {
  struct FileCase {
    std::optional<QString> fileTypeRaw;
    QString kindRaw;
    std::optional<FileType> fileType;
  };
  // A known type wins whatever the kind is. An unknown or absent type falls back to PDF for a
  // document, while an absent type on a video gives none.
  const FileCase files[] = {
      {QStringLiteral("epub"), QStringLiteral("document"), FileType::Epub},
      {QStringLiteral("txt"), QStringLiteral("article"), FileType::Txt},
      {QStringLiteral("PDF"), QStringLiteral("document"), FileType::Pdf},
      {QStringLiteral("docx"), QStringLiteral("document"), FileType::Pdf},
      {std::nullopt, QStringLiteral("document"), FileType::Pdf},
      {std::nullopt, QStringLiteral("video"), std::nullopt},
  };
  for (const auto& c : files) {
    StoredReading r;
    r.fileTypeRaw = c.fileTypeRaw;
    r.kindRaw = c.kindRaw;
    EXPECT_EQ(r.fileType(), c.fileType) << c.fileTypeRaw.value_or(QStringLiteral("none")).toStdString();
  }

  struct LevelCase {
    std::optional<QString> tagged, target;
    std::optional<CEFRLevel> level;
  };
  // The tagged level takes precedence over the target level, even when it cannot be read: "b2" in
  // lower case is no level, and the result is then none instead of A2.
  const LevelCase levels[] = {
      {QStringLiteral("B2"), QStringLiteral("A2"), CEFRLevel::B2},
      {std::nullopt, QStringLiteral("A2"), CEFRLevel::A2},
      {QStringLiteral("b2"), QStringLiteral("A2"), std::nullopt},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : levels) {
    StoredReading r;
    r.taggedLevelRaw = c.tagged;
    r.targetLevelRaw = c.target;
    EXPECT_EQ(r.readingLevel(), c.level);
  }

  StoredReading r;
  // A reading whose language was not set reads as English.
  EXPECT_EQ(r.language(), QStringLiteral("en"));
  r.languageRaw = QStringLiteral("de");
  EXPECT_EQ(r.language(), QStringLiteral("de"));
  EXPECT_EQ(r.partIndex + r.partCount, 0);
  EXPECT_EQ(r.kindRaw, QStringLiteral("article"));
}

TEST(StoredReading, MakeCopiesTheValuesAndNormalisesHeadingsAndTopic) {
  ReadingPayloadValues values;
  values.title = QStringLiteral("Rivers");
  values.kind = QStringLiteral("video");
  values.origin = QStringLiteral("YouTube");
  values.minutes = 9;
  // An empty heading and one made of a single space, because make treats the two differently.
  values.sections = {{QString(), 0, {QStringLiteral("a")}}, {QStringLiteral(" "), 3, {QStringLiteral("b")}}};
  values.targetLevel = QStringLiteral("B1");
  values.level = QStringLiteral("b9");  // not checked
  values.exploration = true;
  values.videoID = QStringLiteral("abc");
  values.captions = {StoredCaption{1.5, 2, QStringLiteral("hello")}};
  values.captionsManual = true;
  values.language = QStringLiteral("es");
  values.seriesID = QStringLiteral("s1");
  values.partIndex = 2;
  values.partCount = 5;

  struct TopicCase {
    const char* name;
    std::optional<QString> topic;
    std::optional<QString> stored;
  };
  // Folding and trimming come before the check for emptiness, so a topic of breaks and spaces
  // becomes none and not an empty string. The cut counts whole characters: 41 accented letters are
  // 82 QChar units, and the 40 that stay take 80.
  const TopicCase topics[] = {
      {"lines and spaces fold into single spaces", QStringLiteral("  river\n\nlife  "), QStringLiteral("river life")},
      {"cut to 40 characters", QString(60, QLatin1Char('x')), QString(40, QLatin1Char('x'))},
      {"accented letters count as one", QStringLiteral("e\u0301").repeated(41), QStringLiteral("e\u0301").repeated(40)},
      {"only breaks and spaces", QStringLiteral("\n\r  \n"), std::nullopt},
      {"tabs are kept", QStringLiteral("a\tb"), QStringLiteral("a\tb")},
      {"none", std::nullopt, std::nullopt},
  };
  for (const auto& c : topics) {
    values.topic = c.topic;
    const auto r = StoredReading::make(values, QStringLiteral("https://youtu.be/abc"), std::nullopt);
    EXPECT_EQ(r->topicRaw, c.stored) << c.name;
  }

  const auto r = StoredReading::make(values, QStringLiteral("https://youtu.be/abc"), QStringLiteral("https://c/i.png"));
  EXPECT_FALSE(r->id.isNull());
  // The same values made twice give two distinct readings, because the id is created on each call.
  EXPECT_NE(StoredReading::make(values, {}, {})->id, r->id);
  EXPECT_EQ(r->title, QStringLiteral("Rivers"));
  EXPECT_EQ(r->kindRaw, QStringLiteral("video"));
  EXPECT_EQ(r->totalMinutes, 9);
  EXPECT_EQ(r->sourceURL, QStringLiteral("https://youtu.be/abc"));
  EXPECT_EQ(r->coverURL, QStringLiteral("https://c/i.png"));
  ASSERT_EQ(r->sections.size(), 2);
  EXPECT_EQ(r->sections[0].heading, std::nullopt) << "an empty heading is stored as none";
  EXPECT_EQ(r->sections[1].heading, QStringLiteral(" ")) << "a heading of one space stays";
  EXPECT_EQ(r->taggedLevelRaw, QStringLiteral("b9"));
  EXPECT_EQ(r->targetLevelRaw, QStringLiteral("B1"));
  EXPECT_TRUE(r->isExploration && r->captionsManual);
  EXPECT_EQ(r->captions, values.captions);
  EXPECT_EQ(r->languageRaw, QStringLiteral("es"));
  EXPECT_EQ(r->seriesID, QStringLiteral("s1"));
  EXPECT_EQ(r->partIndex, 2);
  EXPECT_EQ(r->partCount, 5);
  EXPECT_FALSE(r->finishedAt || r->fileTypeRaw || r->difficultyFeedback || r->syncedFingerprint);
  EXPECT_EQ(r->sectionIndex, 0);
  // Exact equality is dependable only if both fields take the same reading of the clock.
  EXPECT_EQ(r->addedAt, r->lastOpenedAt);
}

TEST(StoredReading, ArticleWeighsSectionsByTheirCharacters) {
  StoredReading r;
  r.title = QStringLiteral("Two");
  // The first section has 2 + 2 = 4 characters, since the accented c counts once, and the second
  // has 1. Progress is the share of characters up to the end of a section, which gives 4 / 5 = 0.8
  // and then 5 / 5 = 1.
  r.sections = {section({QStringLiteral("ab"), QStringLiteral("c\u0301d")}, 0, QStringLiteral("Hidden")),
                section({QStringLiteral("e")}, 4, QStringLiteral("Second"))};
  const Article article = r.article();
  EXPECT_EQ(article.title, QStringLiteral("Two"));
  EXPECT_EQ(article.pages, 2);
  ASSERT_EQ(article.sections.size(), 2);
  const Section& first = article.sections[0];
  EXPECT_EQ(first.id, 1);
  EXPECT_EQ(first.page, 1);
  EXPECT_EQ(first.heading, std::nullopt) << "the first heading is never shown";
  EXPECT_EQ(first.minutes, 1) << "at least one minute";
  EXPECT_DOUBLE_EQ(first.progress, 0.8);
  EXPECT_EQ(first.paragraphs,
            (QList<Paragraph>{{1, QStringLiteral("ab"), false, false}, {2, QStringLiteral("c\u0301d"), false, false}}));
  const Section& second = article.sections[1];
  EXPECT_EQ(second.id, 2);
  EXPECT_EQ(second.heading, QStringLiteral("Second"));
  EXPECT_EQ(second.minutes, 4);
  EXPECT_DOUBLE_EQ(second.progress, 1.0);
  // Paragraph ids start again at 1 in each section, so they are unique only together with the
  // section id.
  EXPECT_EQ(second.paragraphs.front().id, 1);
  EXPECT_EQ(r.sections[0].minutes, 0) << "the stored minutes stay";

  // The weights are 1, 1 and 3, a total of 5, so the first two sections end at 1 / 5 and 2 / 5.
  // Without the minimum of 1, empty sections would add no progress, and a reading without text
  // would have a total of 0 to divide by.
  r.sections = {section({}), section({QString()}), section({QStringLiteral("abc")})};
  const auto weights = r.article().sections;
  EXPECT_DOUBLE_EQ(weights[0].progress, 0.2) << "a section without text weighs 1";
  EXPECT_DOUBLE_EQ(weights[1].progress, 0.4);

  r.sections.clear();
  EXPECT_EQ(r.article().pages, 0);
  EXPECT_TRUE(r.article().sections.isEmpty());
}

TEST(StoredReading, SectionsAndCaptionsReadJsonStrictly) {
  // Text that does not parse would give an empty object here, so the literals below have to be
  // valid JSON.
  auto json = [](const char* text) { return QJsonDocument::fromJson(text).object(); };
  EXPECT_EQ(StoredSection::fromJson(json(R"({"minutes":2,"paragraphs":["a"]})")),
            section({QStringLiteral("a")}, 2));
  // A null heading means the same as an absent one, and unknown keys are ignored.
  EXPECT_EQ(StoredSection::fromJson(json(R"({"heading":null,"minutes":2,"paragraphs":[],"extra":1})")),
            section({}, 2));
  // This differs from make, which stores an empty heading as none.
  EXPECT_EQ(StoredSection::fromJson(json(R"({"heading":"","minutes":2,"paragraphs":[]})"))->heading, QString())
      << "an empty heading stays empty";
  QString why;
  EXPECT_EQ(StoredSection::fromJson(json(R"({"paragraphs":["a"]})"), &why), std::nullopt);
  EXPECT_EQ(why, QStringLiteral("\"minutes\" is missing"));
  // A fraction is refused and not rounded.
  EXPECT_EQ(StoredSection::fromJson(json(R"({"minutes":2.5,"paragraphs":[]})")), std::nullopt);
  EXPECT_EQ(StoredSection::fromJson(json(R"({"minutes":2,"paragraphs":[1]})")), std::nullopt);
  EXPECT_FALSE(section({}, 1).toJson().contains(QLatin1String("heading"))) << "no heading key for none";

  EXPECT_EQ(StoredCaption::fromJson(json(R"({"start":1,"duration":0.5,"text":"hi"})")),
            (StoredCaption{1, 0.5, QStringLiteral("hi")}));
  EXPECT_EQ(StoredCaption::fromJson(json(R"({"start":1,"text":"hi"})")), std::nullopt);
  const QList<StoredCaption> captions{{0, 1, QStringLiteral("a")}, {1, 2, QStringLiteral("b")}};
  EXPECT_EQ(fromJsonList<StoredCaption>(toJsonList(captions)), captions);
  // The second entry lacks its required keys. Dropping just that entry would move later sections
  // to other positions, which sectionIndex refers to.
  EXPECT_EQ(fromJsonList<StoredSection>(QJsonDocument::fromJson(R"([{"minutes":1,"paragraphs":[]},{}])").array()),
            std::nullopt)
      << "one bad section fails the list";
}

TEST(StoredReading, ASectionsMinutesOutsideTheRangeOfItsFieldAreRefusedNotWrapped) {
  struct Case {
    const char* minutes;
    std::optional<int> read;
  };
  // The accepted values end exactly at the limits of a 32-bit int, and one step beyond either
  // limit is refused. The smallest value is written as a subtraction because the literal
  // 2147483648 does not fit an int. 9007199254740993 is 2 to the power of 53 plus 1, which a
  // double cannot hold exactly.
  const Case cases[] = {
      {"0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"4294967297", std::nullopt},  // would wrap to 1
      {"4294967296", std::nullopt},  // would wrap to 0
      {"9007199254740993", std::nullopt},
      {"1e300", std::nullopt},
      {"-1e300", std::nullopt},
      {"2.0000000001", std::nullopt},
  };
  for (const auto& c : cases) {
    // The number is pasted in as text, so the parser sees exactly the digits of the case and no
    // C++ conversion happens first.
    const QByteArray text = QByteArray(R"({"minutes":)") + c.minutes + R"(,"paragraphs":["a"]})";
    QString why;
    const auto read = StoredSection::fromJson(QJsonDocument::fromJson(text).object(), &why);
    // Comparing optionals keeps a refused section apart from one that was read with 0 minutes.
    EXPECT_EQ(read ? std::optional<int>(read->minutes) : std::nullopt, c.read) << c.minutes;
    if (!c.read) {
      // The reason has to name minutes, which shows that the section was not refused for something
      // else.
      EXPECT_TRUE(why.startsWith(QLatin1String("\"minutes\""))) << c.minutes << ": " << why.toStdString();
    }
  }
}

}  // namespace
}  // namespace dravin
