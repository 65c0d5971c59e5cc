#pragma once

#include "platform/language/Cld2LanguageRecogniser.h"
#include "platform/language/HunspellLemmaTagger.h"
#include "platform/language/SpellingDictionaries.h"
#include "platform/language/WordNetLemmas.h"

namespace dravin::test {

// The system's language parts as the application makes them: the spelling
// dictionaries, WordNet's lemmas and Apertium's analysers once, and the recogniser and the lemma
// tagger over them.
struct LanguageParts {
  SpellingDictionaries spellingDictionaries;
  WordNetLemmas wordNet;
  Cld2LanguageRecogniser recogniser{spellingDictionaries};
  ApertiumAnalysers analysers;
  HunspellLemmaTagger lemmaTagger{spellingDictionaries, wordNet, analysers};
};

}  // namespace dravin::test
