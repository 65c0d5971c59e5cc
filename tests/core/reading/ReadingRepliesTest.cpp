/*
 * Checks which JSON replies the four reply types accept and what a reflection's fields become.
 * Every sample goes through all four decoders, so a type that accepts another's reply is caught as
 * well as one that refuses its own. A missing required member or a member of the wrong type makes
 * the whole reply fail, while unknown members and null optional ones are tolerated.
 */
#include <QJsonDocument>

#include <gtest/gtest.h>

#include "core/reading/PassageQuestion.h"
#include "core/reading/ReflectionReply.h"
#include "core/reading/SentenceBuild.h"
#include "core/reading/SourcePreview.h"

namespace dravin {
namespace {

// Parses the text and hands it to the type's own fromJson. A refusal must also give a reason in
// why, so each rejected sample tests that too.
template <class T>
std::optional<T> decode(const char* json) {
  QString why;
  std::optional<T> value = T::fromJson(QJsonDocument::fromJson(QByteArray(json)), why);
  if (!value) {
    EXPECT_FALSE(why.isEmpty()) << json;
  }
  return value;
}

TEST(ReadingReplies, WhatEachReplyNeeds) {
  struct Case {
    const char* json;
    // One flag for each type, telling whether it must accept the sample. All four are false for a
    // sample that none may accept.
    bool preview, question, build, reflection;
  };
  const std::vector<Case> cases = {
      {R"({"title":"T"})", true, false, false, false},
      {R"({"title":"T","site":null,"image":"https://e/x.png","minutes":4,"kind":"video","extra":1})", true, false, false, false},
      {R"({"title":"T","minutes":"4"})", false, false, false, false},
      {R"({"title":"T","minutes":2.5})", false, false, false, false},
      {R"({"question":"Q","questionGloss":"G","starter":"S"})", false, true, false, false},
      {R"({"question":"Q","questionGloss":"G"})", false, false, false, false},
      {R"({"translation":"t","distractors":["a","b"]})", false, false, true, false},
      {R"({"translation":"t","distractors":["a",2]})", false, false, false, false},
      {R"({"grasp":"clear","takeaway":"k"})", false, false, false, true},
      {R"({"grasp":"partial","takeaway":"k","rewrite":"r","fit":"good","answerLanguage":"other","develop":"d","developExample":"e","level":"B2","corrections":[{"original":"a","corrected":"b","why":"c"}]})",
       false, false, false, true},
      {R"({"grasp":"unclear","takeaway":"k"})", false, false, false, false},
      {R"({"grasp":"clear"})", false, false, false, false},
      {R"({"grasp":"clear","takeaway":"k","corrections":[{"original":"a"}]})", false, false, false, false},
      {R"({"grasp":"clear","takeaway":"k","corrections":"none"})", false, false, false, false},
      {R"({"grasp":"clear","takeaway":"k","rewrite":5})", false, false, false, false},
      {R"(["not", "an", "object"])", false, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode<SourcePreview>(c.json).has_value(), c.preview) << c.json;
    EXPECT_EQ(decode<PassageQuestion>(c.json).has_value(), c.question) << c.json;
    EXPECT_EQ(decode<SentenceBuild>(c.json).has_value(), c.build) << c.json;
    EXPECT_EQ(decode<Reflection::Reply>(c.json).has_value(), c.reflection) << c.json;
  }
}

// The first reply is split over two raw strings that the language joins into one.
TEST(ReadingReplies, AReflectionsFieldsAndItsRating) {
  const auto full = decode<Reflection::Reply>(
      R"({"grasp":"partial","takeaway":"k","rewrite":"r","answerLanguage":"mixed","level":"B2",)"
      R"("corrections":[{"original":"a","corrected":"b","why":"c"},{"original":"d","corrected":"e","why":"f"}]})");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->grasp, Reflection::Grasp::Partial);
  ASSERT_TRUE(full->corrections);
  // The second entry is checked, which shows that the list is read beyond its first item and keeps
  // its order.
  EXPECT_EQ(full->corrections->at(1), (Reflection::Correction{"d", "e", "f"}));
  const AnswerMeasure::Rating rating = full->rating();
  EXPECT_EQ(rating.answerLanguage, QStringLiteral("mixed"));
  EXPECT_EQ(rating.level, QStringLiteral("B2"));
  // The rating carries the number of corrections, not their text: two listed give 2, and a reply
  // without the list gives 0 below.
  EXPECT_EQ(rating.corrections, 2);

  const auto bare = decode<Reflection::Reply>(R"({"grasp":"missed","takeaway":"k","rewrite":null})");
  ASSERT_TRUE(bare);
  // An explicit null for rewrite is accepted and compares equal to QString(), whereas the members
  // left out of the JSON stay unset.
  EXPECT_EQ(bare->rewrite, QString());
  EXPECT_FALSE(bare->fit);
  EXPECT_FALSE(bare->corrections);
  EXPECT_FALSE(bare->level);
  EXPECT_EQ(bare->rating().corrections, 0);
}

}  // namespace
}  // namespace dravin
