/*
 * Builds the key a word is stored under and folds words together when their keys turn out to be
 * the same. A text goes through normalizedLemma and then lemmatized; the result is looked up as it
 * stands and with its first letter in the other case. When a dictionary entry arrives,
 * applyDefinition moves the word to the entry's lemma, gives it a noun's capital where the
 * language asks for one, and writes the definition. Either move can merge the word into another
 * and remove it, so callers must go on with the word that is returned and not the one they passed
 * in.
 */
#include "core/notebookstore/SmartMerge.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

#include "core/api/DictionaryEntry.h"
#include "core/language/CaptureLanguage.h"
#include "core/language/CapturedText.h"
#include "core/notebook/DeletedWord.h"
#include "core/text/Graphemes.h"
#include "core/notebook/PartOfSpeech.h"
#include "core/notebook/WordExtraKind.h"
#include "core/notebook/Word.h"
#include "core/language/LemmaLanguages.h"
#include "platform/language/LemmaTagger.h"
#include "platform/store/Context.h"

namespace dravin {

namespace {

constexpr std::array<const char*, 2> kNounCapitalising = {"de", "lb"};
constexpr std::array<const char*, 3> kSingleCharacterWords = {"zh", "ja", "yue"};

// Compares the base code alone, so the lists above need no entry for each regional variety of a
// language.
template <size_t N>
bool baseCodeIn(const CaptureLanguage& language, const std::array<const char*, N>& codes) {
  const QString base = language.baseCode();
  return std::any_of(codes.begin(), codes.end(), [&](const char* c) { return base == QLatin1String(c); });
}

// Letters as the key rules count them: every letter and every combining mark.
bool isLetter(char32_t c) { return QChar::isLetter(c) || QChar::isMark(c); }

// The first letter of the text (skipping what is not a letter), or nothing.
std::optional<char32_t> firstLetter(const QString& text) {
  // Goes by code points, so a letter outside the Basic Multilingual Plane is tested whole and not
  // as two surrogates.
  for (char32_t c : text.toUcs4()) {
    if (isLetter(c)) return c;
  }
  return std::nullopt;
}

// The entry as a word keeps it: a missing gender is "" and missing lists
// are empty; the forms stay absent when the dictionary gave none.
WordDefinition definitionOf(const DictionaryEntry& entry) {
  WordDefinition d;
  d.pos = entry.pos;
  d.meaning = entry.meaning;
  d.example = entry.example;
  d.exampleTranslation = entry.exampleTranslation;
  d.pronunciation = entry.pronunciation;
  d.gender = entry.gender.value_or(QString());
  d.forms = entry.forms;
  d.synonyms = entry.synonyms;
  d.wordFamily = entry.wordFamily;
  d.wordFamilyMeanings = entry.wordFamilyMeanings.value_or(QStringList());
  d.collocations = entry.collocations.value_or(QStringList());
  d.collocationMeanings = entry.collocationMeanings.value_or(QStringList());
  d.breakdown = entry.breakdown;
  d.similarExpressions = entry.similar.value_or(QStringList());
  d.similarNuances = entry.similarNuances.value_or(QStringList());
  return d;
}

QDateTime earlier(const QDateTime& a, const QDateTime& b) { return b < a ? b : a; }
QDateTime later(const QDateTime& a, const QDateTime& b) { return b > a ? b : a; }

}  // namespace

bool SmartMerge::capitalisesNouns(const CaptureLanguage& language) { return baseCodeIn(language, kNounCapitalising); }

bool SmartMerge::allowsSingleCharacterWords(const CaptureLanguage& language) {
  return baseCodeIn(language, kSingleCharacterWords);
}

// For example "«D’un  coup!»" becomes "d'un coup": lower case, one space, a plain apostrophe, then
// the quotes and the "!" cut off. Characters inside stay, such as the hyphen of "well-known". A
// text without letters, such as "2024", ends up empty, and callers must check for that.
QString SmartMerge::normalizedLemma(const QString& text) {
  // The Unicode option lets \s match white space beyond ASCII too, such as the no-break space.
  static const QRegularExpression spaces(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
  QString key = text.trimmed().toLower();
  key.replace(spaces, QStringLiteral(" "));
  // One apostrophe, however it was typed: "d’un" and "d'un" are one key.
  for (QChar& c : key) {
    if (c == QChar(0x2019) || c == QChar(0x02BC)) c = QLatin1Char('\'');
  }
  // The ends are cut by code point, so no surrogate pair is split. Combining marks count as
  // letters here, or an accent typed as a separate mark would be lost from the end of a word.
  const QList<uint> points = key.toUcs4();
  qsizetype first = 0;
  qsizetype last = points.size();
  while (first < last && !isLetter(points[first])) ++first;
  while (last > first && !isLetter(points[last - 1])) --last;
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()) + first, last - first);
}

// Takes the original text beside the key because the key is already in lower case: the capital
// that marks "Leben" as a noun can be seen only in the text.
QString SmartMerge::lemmatized(const QString& key, const QString& text, const CaptureLanguage& language,
                               const LemmaLanguages& lemmas) {
  if (key.contains(QLatin1Char(' ')) || writtenAsNoun(text, language)) return key;
  const std::optional<QString> lemmaLanguage = lemmas.of(language);
  if (!lemmaLanguage) return key;
  const std::optional<Lemma> lemma = firstLemma(key, *lemmaLanguage, lemmas.tagger());
  // A lemma that covers just the first token of the key is not used, since it would drop the rest
  // of the key.
  return lemma && lemma->isWhole ? lemma->lemma : key;
}

// Matches the lemma exactly, case included, and gives null when there is none. Use existingWord to
// accept either case of the first letter.
store::Ref<Word> SmartMerge::fetchWord(const QString& lemma, store::Context& context) {
  return context.first(store::Fetch<Word>().where(&Word::lemma, store::Op::Equal, lemma));
}

// "haus" gives "Haus" and the other way round. A first character without case comes back
// unchanged; callers compare the result with their input to spare a second query. The first
// grapheme is taken whole, so a letter keeps its combining marks.
QString SmartMerge::caseFlippedFirstLetter(const QString& text) {
  if (text.isEmpty()) return text;
  const QString first = Graphemes::prefix(text, 1);
  const QString rest = text.mid(first.size());
  const char32_t lead = first.toUcs4().value(0);
  return (QChar::isUpper(lead) ? first.toLower() : first.toUpper()) + rest;
}

// Keys are in lower case but nouns may be stored with a capital, so the key "haus" has to find the
// word "Haus" as well. The exact spelling is tried first and wins if both exist.
store::Ref<Word> SmartMerge::existingWord(const QString& lemma, store::Context& context) {
  if (auto word = fetchWord(lemma, context)) return word;
  const QString flipped = caseFlippedFirstLetter(lemma);
  return flipped != lemma ? fetchWord(flipped, context) : nullptr;
}

// Judges the first letter, not the first character, so an opening quote before "Haus" does not
// hide its capital.
bool SmartMerge::writtenAsNoun(const QString& text, const CaptureLanguage& language) {
  if (!capitalisesNouns(language)) return false;
  const std::optional<char32_t> letter = firstLetter(text);
  return letter && QChar::isUpper(*letter);
}

std::optional<SmartMerge::Lemma> SmartMerge::firstLemma(const QString& text, const QString& lemmaLanguage,
                                                        const LemmaTagger& tagger) {
  const std::optional<LemmaTagger::Token> token = tagger.firstWord(text, lemmaLanguage);
  if (!token || !token->lemma) return std::nullopt;
  const QString lemma = token->lemma->toLower();
  if (lemma.isEmpty()) return std::nullopt;
  // One character that is neither a letter nor a combining mark, such as a digit, space or hyphen,
  // rejects the whole lemma.
  for (char32_t c : lemma.toUcs4()) {
    if (!isLetter(c)) return std::nullopt;
  }
  return Lemma{lemma, token->start == 0 && token->end == text.size()};
}

// For the key "a lot" this looks for "alot". That word is taken over only if it is unreadable; any
// other closed-up word stays a word of its own, and null tells the caller to go on without it.
store::Ref<Word> SmartMerge::adoptClosedUpExpression(const QString& key, store::Context& context,
                                                     const CaptureLanguage& language) {
  if (!key.contains(QLatin1Char(' '))) return nullptr;
  QString closed = key;
  closed.remove(QLatin1Char(' '));
  store::Ref<Word> word = existingWord(closed, context);
  if (!word || !word->isUnreadable()) return nullptr;
  store::Ref<Word> adopted = adoptCanonicalLemma(key, word, context, language);
  // The word now stands for another spelling, so its state goes back to Pending, which makes
  // announceCapture in the store ask for a definition.
  adopted.edit([](Word& w) {
    w.setDefinitionState(DefinitionState::Pending);
    w.clearDefinitionFailure();
  });
  return adopted;
}

// The order matters: captures, fields and sentences move to the target while the source still
// exists, and the source is removed at the very end.
void SmartMerge::merge(const store::Ref<Word>& source, const store::Ref<Word>& target, store::Context& context) {
  // Merging a word into itself would end in removing it, so that case leaves here together with
  // the null ones.
  if (!source || !target || source == target) return;
  for (const auto& capture : source->captures.all()) capture.edit()->word.set(target);
  target.edit([&](Word& into) {
    into.firstCapturedAt = earlier(into.firstCapturedAt, source->firstCapturedAt);
    into.lastCapturedAt = later(into.lastCapturedAt, source->lastCapturedAt);
    into.priorLapses += source->priorLapses;
    if (!into.importSource) into.importSource = source->importSource;
    adoptReviewState(*source, into);

    // Read once before the loop, so senses of the source are compared with what the target had
    // before the merge.
    const QList<Word::Sense> targetSenses = into.addedSenses();
    for (const auto& sense : source->addedSenses()) {
      if (targetSenses.contains(sense)) continue;
      // The two lists are parallel: entry i of one belongs to entry i of the other. A missing part
      // of speech is therefore added as "" and not left out.
      into.addedMeanings.append(sense.meaning);
      into.addedPOSs.append(sense.pos.value_or(QString()));
    }
    for (const auto& extra : source->addedExtraItems()) {
      // Extras count as equal when kind and text agree, apart from case and outer spaces. A new
      // one adds an entry to each of the three parallel lists, with "" for a missing gloss.
      const QString key = extra.text.trimmed().toLower();
      if (!key.isEmpty() && into.alreadyOn(extra.kind).contains(key)) continue;
      into.addedExtras.append(extra.text);
      into.addedExtraGlosses.append(extra.gloss.value_or(QString()));
      into.addedExtraKinds.append(raw(extra.kind));
    }

    // The source's definition is used only when it is Ready and the target's is not; a target that
    // is Ready keeps its own.
    if (into.definitionState() != DefinitionState::Ready && source->definitionState() == DefinitionState::Ready) {
      into.definition = source->definition;
      into.setDefinitionState(DefinitionState::Ready);
    }
  });

  for (const auto& sentence : source->sentences.all()) sentence.edit()->word.set(target);
  // Nothing is left under the source, so deleting it takes nothing along.
  if (!source->lemma.isEmpty()) {
    // The tombstone records the source's lemma, so it has to be made while the source can still be
    // read. An empty lemma leaves none.
    context.insert(std::make_shared<DeletedWord>(source->lemma, QDateTime::currentDateTimeUtc()));
  }
  context.remove(source);
}

void SmartMerge::adoptReviewState(const Word& source, Word& target) {
  // The card reviewed more often wins; lapses add up and the later grading
  // time stays, whichever card wins.
  const int lapses = target.review.lapses + source.review.lapses;
  std::optional<QDateTime> gradedAt = target.review.lastGradedAt;
  if (source.review.lastGradedAt) {
    gradedAt = gradedAt ? later(*source.review.lastGradedAt, *gradedAt) : source.review.lastGradedAt;
  }
  if (target.review.reps < source.review.reps) target.review = source.review;
  target.review.lapses = lapses;
  target.review.lastGradedAt = gradedAt;
}

// Ends in one of three ways: the word unchanged, another word that has absorbed it, or the same
// word renamed because no other holds the key.
store::Ref<Word> SmartMerge::adoptCanonicalLemma(const QString& text, const store::Ref<Word>& word,
                                                 store::Context& context, const CaptureLanguage& language) {
  const QString candidate = normalizedLemma(text);
  // A difference in case alone is no reason to rename: the candidate is in lower case, and without
  // this test "Haus" would turn back into "haus".
  if (candidate.isEmpty() || candidate == word->lemma || candidate.toLower() == word->lemma.toLower()) return word;
  if (CapturedText::refusal(candidate, allowsSingleCharacterWords(language))) return word;

  if (store::Ref<Word> found = fetchWord(candidate, context)) {
    if (found != word) {
      merge(word, found, context);
      return found;
    }
  } else {
    const QString flipped = caseFlippedFirstLetter(candidate);
    if (flipped != candidate) {
      if (store::Ref<Word> other = fetchWord(flipped, context); other && other != word) {
        merge(word, other, context);
        return other;
      }
    }
  }
  word.edit([&](Word& renamed) {
    renamed.lemma = candidate;
    // Asked after the lemma is set, so it judges the new one. An expression drops its image and
    // the time it was checked, as both came from the earlier lemma.
    if (renamed.isMultiWord()) {
      renamed.imageURL.reset();
      renamed.imageCheckedAt.reset();
    }
  });
  return word;
}

// Changes a noun only, only in a language that capitalises them, and only if its first letter is
// in lower case: "haus" becomes "Haus", while "Haus" comes back as it is.
QString SmartMerge::nounCapitalized(const QString& lemma, const std::optional<QString>& pos,
                                    const CaptureLanguage& language) {
  if (!capitalisesNouns(language) || partOfSpeechNamed(pos) != PartOfSpeech::Noun || lemma.isEmpty()) return lemma;
  const QString first = Graphemes::prefix(lemma, 1);
  if (!QChar::isLower(first.toUcs4().value(0))) return lemma;
  return first.toUpper() + lemma.mid(first.size());
}

store::Ref<Word> SmartMerge::adoptNounCapitalization(const store::Ref<Word>& word, const std::optional<QString>& pos,
                                                     store::Context& context, const CaptureLanguage& language) {
  const QString capitalised = nounCapitalized(word->lemma, pos, language);
  if (capitalised == word->lemma) return word;
  if (store::Ref<Word> found = fetchWord(capitalised, context); found && found != word) {
    merge(word, found, context);
    return found;
  }
  // The other spelling is usually the word itself, "haus" for "Haus", which is why it is compared
  // with word. A merge follows only if a second word holds that spelling.
  const QString flipped = caseFlippedFirstLetter(capitalised);
  if (flipped != capitalised) {
    if (store::Ref<Word> other = fetchWord(flipped, context); other && other != word) {
      merge(word, other, context);
      return other;
    }
  }
  word.edit()->lemma = capitalised;
  return word;
}

store::Ref<Word> SmartMerge::applyDefinition(const DictionaryEntry& entry, const store::Ref<Word>& word,
                                             store::Context& context, const CaptureLanguage& language) {
  // The lemma comes before the capital because adoptCanonicalLemma works in lower case. For
  // "häuser" and the noun entry "Haus" the word is first renamed "haus", then "Haus"; if "Haus"
  // already exists, the first step merges into it.
  store::Ref<Word> target = adoptCanonicalLemma(entry.lemma, word, context, language);
  target = adoptNounCapitalization(target, entry.pos, context, language);
  // Written after both moves, so the new definition lands on the word that remains and replaces
  // whatever a merge brought along.
  target.edit([&](Word& w) {
    w.definition = definitionOf(entry);
    w.setDefinitionState(DefinitionState::Ready);
    w.clearDefinitionFailure();
  });
  return target;
}

}  // namespace dravin
