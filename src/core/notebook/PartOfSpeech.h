#pragma once

#include <QString>

#include <array>
#include <optional>

namespace dravin {

// The kinds of word that the dictionary's part-of-speech abbreviations name.
enum class PartOfSpeech { Noun, Verb, Adjective, Adverb, Preposition, Conjunction, Phrase };

struct PartOfSpeechAbbreviation {
  PartOfSpeech kind;
  const char* abbreviation;
};

// Every case with its dictionary abbreviation, in case order.
inline constexpr std::array<PartOfSpeechAbbreviation, 7> kPartsOfSpeech{{
    {PartOfSpeech::Noun, "n."},
    {PartOfSpeech::Verb, "v."},
    {PartOfSpeech::Adjective, "adj."},
    {PartOfSpeech::Adverb, "adv."},
    {PartOfSpeech::Preposition, "prep."},
    {PartOfSpeech::Conjunction, "conj."},
    {PartOfSpeech::Phrase, "phr."},
}};

QString abbreviation(PartOfSpeech kind);

// The kind an abbreviation names, ignoring letter case and the spaces and
// tabs around it (not line breaks); none for anything else.
std::optional<PartOfSpeech> partOfSpeechNamed(const std::optional<QString>& abbreviation);

}  // namespace dravin
