/*
 * Checks how captured texts are matched to the inflected forms of a word, and how part-of-speech
 * abbreviations are turned into their enum values. WordForms::formSlots takes the forms, lemma
 * first, plus the captured texts, and returns a slot per form with the form's text and whether it
 * was met. partOfSpeechNamed gives nullopt for text it does not know, and is also run backwards
 * against the abbreviations in kPartsOfSpeech.
 */
#include "core/notebook/PartOfSpeech.h"
#include "core/notebook/WordForms.h"

#include <gtest/gtest.h>

namespace dravin {
namespace {

// Whether form 1 (after the lemma at 0) counts as met by the captured texts.
bool met(const QString& form, const QStringList& captured) {
  // The form under test has to sit at index 1, because the slot at index 0 stays unmarked whatever
  // was captured.
  return WordForms::formSlots({QStringLiteral("lemma"), form}, captured).at(1).written;
}

TEST(WordForms, MatchesFormsForgivingCaseApostrophesEndsAndLeadingWords) {
  struct Case {
    const char* name;
    QString form;
    QStringList captured;
    bool met;
  };
  // The captured text is compared as a whole, so "she went home" does not meet "went". Leaving out
  // a leading word such as "hat" or "je" is forgiven, but "give" is not one of those: "give up" is
  // met by its first word or the whole form, never by "up". A capture of punctuation alone has
  // nothing left once its ends are stripped and must not match.
  const Case cases[] = {
      {"exact form", QStringLiteral("went"), {QStringLiteral("went")}, true},
      {"letter case", QStringLiteral("Went"), {QStringLiteral("WENT")}, true},
      {"closing full stop", QStringLiteral("went"), {QStringLiteral("went.")}, true},
      {"inside quotation marks", QStringLiteral("went"), {QStringLiteral("\u201Cwent\u201D")}, true},
      {"digits at the end", QStringLiteral("went"), {QStringLiteral("went2")}, true},
      {"typographic apostrophe", QStringLiteral("l'homme"), {QStringLiteral("l\u2019homme")}, true},
      {"slash alternatives, second", QStringLiteral("dreamt/dreamed"), {QStringLiteral("dreamed")}, true},
      {"slash alternatives with spaces", QStringLiteral("dreamt / dreamed"), {QStringLiteral("dreamt")}, true},
      {"German auxiliary hat", QStringLiteral("hat gemacht"), {QStringLiteral("gemacht")}, true},
      {"German auxiliary ist", QStringLiteral("ist gegangen"), {QStringLiteral("gegangen")}, true},
      {"article der", QStringLiteral("der Hund"), {QStringLiteral("Hund")}, true},
      {"French je", QStringLiteral("je parle"), {QStringLiteral("parle")}, true},
      {"French j'ai", QStringLiteral("j'ai parlé"), {QStringLiteral("parlé")}, true},
      {"French nous", QStringLiteral("nous parlons"), {QStringLiteral("parlons")}, true},
      {"two words, first word alone", QStringLiteral("give up"), {QStringLiteral("give")}, true},
      {"two words, whole form", QStringLiteral("give up"), {QStringLiteral("give up")}, true},
      {"two words, last word alone", QStringLiteral("give up"), {QStringLiteral("up")}, false},
      {"one word with j'", QStringLiteral("j'aime"), {QStringLiteral("aime")}, true},
      {"a sentence containing the form", QStringLiteral("went"), {QStringLiteral("she went home")}, false},
      {"no captured texts", QStringLiteral("went"), {}, false},
      {"a captured text of punctuation only", QStringLiteral("went"), {QStringLiteral("...")}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(met(c.form, c.captured), c.met) << c.name;
}

TEST(WordForms, FirstFormIsNeverMarkedAndTextsStayAsGiven) {
  // "go" was captured and still stays unmarked as the lemma. "Went." is matched through its
  // stripped, case-blind form, but the slot keeps the capital and the full stop.
  const auto formSlots = WordForms::formSlots({QStringLiteral("go"), QStringLiteral("Went."), QStringLiteral("gone")},
                                          {QStringLiteral("go"), QStringLiteral("went")});
  const QList<WordForms::Slot> expected{
      {QStringLiteral("go"), false}, {QStringLiteral("Went."), true}, {QStringLiteral("gone"), false}};
  EXPECT_EQ(formSlots, expected);
  EXPECT_TRUE(WordForms::formSlots({}, {QStringLiteral("go")}).isEmpty());
  // Pins the length of the list, so adding or removing an entry has to be followed here.
  EXPECT_EQ(WordForms::leading().size(), 10);
}

TEST(PartOfSpeech, NamesAbbreviationsIgnoringCaseAndSpaces) {
  struct Case {
    const char* name;
    std::optional<QString> text;
    std::optional<PartOfSpeech> kind;
  };
  // Surrounding spaces and tabs are ignored but a line break is not, so "  ADJ.\t" is read and
  // "v.\n" is refused. The full stop belongs to the abbreviation: "adv" without it names nothing.
  const Case cases[] = {
      {"noun", QStringLiteral("n."), PartOfSpeech::Noun},
      {"capitals and spaces", QStringLiteral("  ADJ.\t"), PartOfSpeech::Adjective},
      {"phrase", QStringLiteral("phr."), PartOfSpeech::Phrase},
      {"a spelled-out word", QStringLiteral("noun"), std::nullopt},
      {"without its full stop", QStringLiteral("adv"), std::nullopt},
      {"followed by a line break", QStringLiteral("v.\n"), std::nullopt},
      {"empty", QString(), std::nullopt},
      {"nothing", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(partOfSpeechNamed(c.text), c.kind) << c.name;
  // Runs over the table itself, so a new kind is covered without a new case. Two kinds sharing an
  // abbreviation would fail here, since the text can lead back to just one of them.
  for (const auto& entry : kPartsOfSpeech) EXPECT_EQ(partOfSpeechNamed(abbreviation(entry.kind)), entry.kind);
}

}  // namespace
}  // namespace dravin
