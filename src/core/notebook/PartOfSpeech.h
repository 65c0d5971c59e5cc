#pragma once

#include <QString>

#include <array>
#include <optional>

namespace dravin {

// The kinds of word that the dictionary's part-of-speech abbreviations name.
enum class PartOfSpeech { noun, verb, adjective, adverb, preposition, conjunction, phrase };

struct PartOfSpeechAbbreviation {
  PartOfSpeech kind;
  const char* abbreviation;
};

// Every case with its dictionary abbreviation, in case order.
inline constexpr std::array<PartOfSpeechAbbreviation, 7> kPartsOfSpeech{{
    {PartOfSpeech::noun, "n."},
    {PartOfSpeech::verb, "v."},
    {PartOfSpeech::adjective, "adj."},
    {PartOfSpeech::adverb, "adv."},
    {PartOfSpeech::preposition, "prep."},
    {PartOfSpeech::conjunction, "conj."},
    {PartOfSpeech::phrase, "phr."},
}};

QString abbreviation(PartOfSpeech kind);

// The kind an abbreviation names, ignoring letter case and the spaces and
// tabs around it (not line breaks); none for anything else.
std::optional<PartOfSpeech> partOfSpeechNamed(const std::optional<QString>& abbreviation);

}  // namespace dravin
