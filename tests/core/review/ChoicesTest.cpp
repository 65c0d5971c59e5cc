/*
 * Tests how review questions with four options or with word tiles are put together. Choices draws
 * wrong options from saved words, and for expressions also from the ReviewStandIns lists; WordBank
 * splits an answer into tiles, adds distractors and grades tiles laid in order. Choices gives
 * nothing when it cannot find three wrong options, while WordBank only needs a word in the answer.
 * The generators have fixed seeds, so runs repeat.
 */
#include "core/review/Choices.h"

#include <gtest/gtest.h>

#include "core/review/WordBank.h"
#include "core/review/PracticeFixtures.h"

namespace dravin {
namespace {

using test::at;
using test::savedWord;

std::vector<store::Ref<Word>> pool(std::initializer_list<store::Ref<Word>> words) { return words; }

TEST(MeaningScript, CountsLettersAndKanaDecides) {
  // One kana among six Han characters is enough for Japanese. In "café 사과사과" four Latin letters
  // meet four Hangul syllables, and the tie goes to Hangul; digits and punctuation count for no
  // script.
  const struct {
    const char* text;
    MeaningScript script;
  } cases[] = {
      {"사과", MeaningScript::Hangul},      {"漢字漢字カ漢字", MeaningScript::Japanese}, {"苹果", MeaningScript::Han},
      {"apple", MeaningScript::Latin},     {"яблоко", MeaningScript::Cyrillic},     {"تفاحة", MeaningScript::Arabic},
      {"แอปเปิล", MeaningScript::Thai},      {"सेब", MeaningScript::Devanagari},        {"12, 3!", MeaningScript::Other},
      {"café 사과사과", MeaningScript::Hangul}, {"", MeaningScript::Other},
  };
  for (const auto& c : cases) EXPECT_EQ(meaningScript(QString::fromUtf8(c.text)), c.script) << c.text;
}

TEST(Choices, MakeSkipsTheAnswerAndRepeatsIgnoringCase) {
  QRandomGenerator random(7);
  // "Bridge" matches the answer and "River" repeats "river" when case is ignored, "" is empty, and
  // "path" comes after three wrong options are found.
  const auto choices = Choices::make(QStringLiteral("bridge"),
                                     {"Bridge", "", "river", "River", "road", " ", "path"}, {}, random);
  ASSERT_TRUE(choices);
  ASSERT_EQ(choices->options.size(), 4);
  EXPECT_EQ(choices->options[choices->answer], QStringLiteral("bridge"));
  QStringList wrong = choices->options;
  wrong.removeAt(choices->answer);
  EXPECT_EQ(wrong, (QStringList{"river", "road", " "}));  // a text of spaces is not empty
  // Only "b" and "c" differ, one short of the three wrong options needed.
  EXPECT_FALSE(Choices::make(QStringLiteral("a"), {"b", "B", "c"}, {}, random));
}

TEST(Choices, TheAnswerPlaceIsUniform) {
  QRandomGenerator random(42);
  std::array<int, 4> counts{};
  const int n = 4000;
  for (int i = 0; i < n; ++i) ++counts[size_t(Choices::make("a", {"b", "c", "d"}, {}, random)->answer)];
  double chi2 = 0;
  // With 1000 expected in each place, counts of 1030, 970, 1000 and 1000 would give 0.9 + 0.9 =
  // 1.8, far under the limit.
  for (int c : counts) chi2 += (c - n / 4.0) * (c - n / 4.0) / (n / 4.0);
  EXPECT_LT(chi2, 16.27);  // 3 degrees of freedom, p = 0.001
}

TEST(Choices, MeaningsStayInOneScriptAndPreferTheSameKind) {
  QRandomGenerator random(1);
  auto asked = savedWord(QStringLiteral("apple"), QStringLiteral("사과"), at(3, 1));
  auto latinGloss = savedWord(QStringLiteral("pear"), QStringLiteral("pear fruit"), at(3, 1));
  auto a = savedWord(QStringLiteral("dog"), QStringLiteral("개"), at(3, 1));
  auto b = savedWord(QStringLiteral("cat"), QStringLiteral("고양이"), at(3, 1));
  auto c = savedWord(QStringLiteral("sun"), QStringLiteral("해"), at(3, 1));
  auto phrase = savedWord(QStringLiteral("look up"), QStringLiteral("찾아보다"), at(3, 1));
  // This meaning is in Hangul too, so only the word's language can keep it out.
  auto otherLanguage = savedWord(QStringLiteral("Hund"), QStringLiteral("개 (독일어)"), at(3, 1), QStringLiteral("de"));
  // Has the same meaning as "dog", so the two may fill only one option; with "cat" and "sun" that
  // makes exactly three.
  auto same = savedWord(QStringLiteral("hound"), QStringLiteral("개"), at(3, 1));
  for (int i = 0; i < 20; ++i) {
    const auto choices = Choices::meanings(*asked, pool({asked, latinGloss, a, b, c, phrase, otherLanguage, same}), random);
    ASSERT_TRUE(choices);
    EXPECT_EQ(choices->options[choices->answer], QStringLiteral("사과"));
    EXPECT_FALSE(choices->options.contains(QStringLiteral("pear fruit")));
    EXPECT_FALSE(choices->options.contains(QStringLiteral("찾아보다")));  // three single words are enough
    EXPECT_FALSE(choices->options.contains(QStringLiteral("개 (독일어)")));
    EXPECT_EQ(choices->options.count(QStringLiteral("개")), 1);
  }
  auto empty = savedWord(QStringLiteral("nothing"), QString(), at(3, 1));
  EXPECT_FALSE(Choices::meanings(*empty, pool({a, b, c}), random));
  EXPECT_FALSE(Choices::meanings(*asked, pool({a, b}), random));  // no stand-ins for meanings
}

TEST(Choices, ExpressionsFallBackOnStandInWords) {
  QRandomGenerator random(3);
  auto phrase = savedWord(QStringLiteral("take off"), QStringLiteral("leave the ground"), at(3, 1));
  const auto choices = Choices::lemmas(*phrase, pool({phrase}), random);
  ASSERT_TRUE(choices);
  const QStringList standIns = ReviewStandIns::list(QStringLiteral("en"));
  for (int i = 0; i < 4; ++i) {
    if (i == choices->answer) continue;
    EXPECT_TRUE(standIns.contains(choices->options[i])) << choices->options[i].toStdString();
  }
  auto bridge = savedWord(QStringLiteral("Bridge"), QStringLiteral("x"), at(3, 1));
  for (int i = 0; i < 30; ++i) {
    const auto c = Choices::lemmas(*bridge, pool({}), random);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->options.count(QStringLiteral("bridge")), 0);
  }
  auto norwegian = savedWord(QStringLiteral("ta av"), QStringLiteral("x"), at(3, 1), QStringLiteral("nb"));
  EXPECT_FALSE(Choices::lemmas(*norwegian, pool({}), random));
}

TEST(ReviewStandIns, ListsByCode) {
  EXPECT_EQ(ReviewStandIns::list(std::nullopt).front(), QStringLiteral("journey"));
  EXPECT_EQ(ReviewStandIns::list(QStringLiteral("zh-Hant-TW"))[1], QStringLiteral("低語"));
  EXPECT_EQ(ReviewStandIns::list(QStringLiteral("yue-Hant"))[1], QStringLiteral("低語"));
  // The script part is matched with its case: "Hant" gives the traditional list above, "hant" the
  // simplified one.
  EXPECT_EQ(ReviewStandIns::list(QStringLiteral("zh-hant"))[1], QStringLiteral("低语"));
  EXPECT_EQ(ReviewStandIns::list(QStringLiteral("zh-Hans"))[1], QStringLiteral("低语"));
  EXPECT_EQ(ReviewStandIns::list(QStringLiteral("pt-BR")).front(), QStringLiteral("viagem"));
  EXPECT_TRUE(ReviewStandIns::list(QStringLiteral("nb")).isEmpty());
  EXPECT_TRUE(ReviewStandIns::list(QStringLiteral("hi")).isEmpty());
}

TEST(WordBank, TokensTrimPunctuationAndApostrophes) {
  // Outer punctuation goes first and then the apostrophes, without a second pass: "fine.’" keeps
  // its full stop, which the apostrophe covered, while "U.S." loses its last one. A closing
  // apostrophe stays only after an s, as in "dogs'".
  const struct {
    const char* text;
    QStringList words;
  } cases[] = {
      {"“Well,” she said — ‘fine.’", {"Well", "she", "said", "fine."}},
      {"rock’n’roll ’90s James’ dogs' dog' ''", {"rock’n’roll", "90s", "James’", "dogs'", "dog"}},
      {"e-mail U.S. café", {"e-mail", "U.S", "café"}},
      {"— … !", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(WordBank::tokens(QString::fromUtf8(c.text)), c.words) << c.text;
}

TEST(WordBank, DistractorLimitsByAnswerLength) {
  QRandomGenerator random(5);
  const QStringList distractors{"alpha", "beta", "gamma", "delta", "epsilon"};
  // Tiles are the answer's words plus distractors: 5 + 3, 6 + 4, 10 + 4 and 11 + 3, with five
  // distractors on offer.
  const struct {
    const char* answer;
    size_t tiles;
  } cases[] = {
      {"w1 w2 w3 w4 w5", 8},
      {"w1 w2 w3 w4 w5 w6", 10},
      {"w1 w2 w3 w4 w5 w6 w7 w8 w9 w10", 14},
      {"w1 w2 w3 w4 w5 w6 w7 w8 w9 w10 w11", 14},
  };
  for (const auto& c : cases) {
    const auto bank = WordBank::make(QString::fromUtf8(c.answer), distractors, random);
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->tiles.size(), c.tiles) << c.answer;
    for (size_t i = 0; i < bank->tiles.size(); ++i) EXPECT_EQ(bank->tiles[i].id, int(i));
  }
  // Only "new" is usable: "It’s" equals "it's" but for case and apostrophe, "two words" is not a
  // single word, and "fine" is already in the answer. Fewer distractors than the limit are
  // accepted.
  const auto bank = WordBank::make(QStringLiteral("it's fine"), {"It’s", "two words", "", "fine", "new"}, random);
  ASSERT_TRUE(bank);
  QStringList texts;
  for (const auto& tile : bank->tiles) texts << tile.text;
  texts.sort();
  EXPECT_EQ(texts, (QStringList{"fine", "it's", "new"}));
  EXPECT_FALSE(WordBank::make(QStringLiteral("— !"), {}, random));
}

TEST(WordBank, GradingIgnoresCaseAndApostropheForm) {
  QRandomGenerator random(9);
  const auto bank = *WordBank::make(QStringLiteral("the dog don’t bark"), {}, random);
  const auto tiles = [](QStringList words) {
    std::vector<WordBank::Tile> out;
    // Ids just count the order given here and are not taken from the bank; the cases below differ
    // in their texts and order.
    for (int i = 0; i < words.size(); ++i) out.push_back({i, words[i]});
    return out;
  };
  EXPECT_TRUE(bank.isCorrect(tiles({"The", "dog", "don't", "bark"})));
  EXPECT_FALSE(bank.isCorrect(tiles({"dog", "The", "don't", "bark"})));
  EXPECT_FALSE(bank.isCorrect(tiles({"The", "dog", "don't"})));
}

}  // namespace
}  // namespace dravin
