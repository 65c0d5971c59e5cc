#pragma once

#include "platform/language/Cld2LanguageRecogniser.h"
#include "platform/language/HunspellLemmaTagger.h"
#include "platform/language/SpellingDictionaries.h"
#include "platform/language/WordNetLemmas.h"

namespace dravin::test {

// The system's language parts as the application makes them: the spelling
// dictionaries, WordNet's lemmas and Apertium's analysers once, and the recogniser and the lemma
// tagger over them.
//
// Loading them takes seconds (many more under the sanitizers) and nothing
// changes what they answer once loaded: every LanguageParts of a process
// reads the one set, made on first use and kept until the process ends (the
// analysers' programs with it). Fixtures that share it stay independent,
// since none can change it.
class LanguageParts {
  struct Loaded {
    SpellingDictionaries spellingDictionaries;
    WordNetLemmas wordNet;
    Cld2LanguageRecogniser recogniser{spellingDictionaries};
    ApertiumAnalysers analysers;
    HunspellLemmaTagger lemmaTagger{spellingDictionaries, wordNet, analysers};
  };
  static const Loaded& shared() {
    static const Loaded loaded;
    return loaded;
  }

 public:
  const SpellingDictionaries& spellingDictionaries = shared().spellingDictionaries;
  const WordNetLemmas& wordNet = shared().wordNet;
  const Cld2LanguageRecogniser& recogniser = shared().recogniser;
  const ApertiumAnalysers& analysers = shared().analysers;
  const HunspellLemmaTagger& lemmaTagger = shared().lemmaTagger;
};

}  // namespace dravin::test
