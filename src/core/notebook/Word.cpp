/*
 * Maps a word to its stored columns and derives the lists shown for it from three sources: the
 * dictionary definition, the learner's own additions and the captures. Own additions live in
 * parallel lists matched by index. Meanings run from `addedSenses` through `senses` into
 * `senseGroups`; own extras run from `addedExtraItems` through `extras` into `glossed` and
 * `alreadyOn`. Getters for which the newest capture matters go through `capturesNewestFirst`. The
 * derived lists are rebuilt on each call, so a caller that needs one repeatedly should keep it.
 */
#include "core/notebook/Word.h"

#include <QHash>
#include <QHashFunctions>

#include <algorithm>
#include <utility>

#include "core/notebook/ScalarOrder.h"
#include "core/text/TextKey.h"

namespace dravin {
namespace {

// A control character set between the parts of an id, so that "a" with "bc" and "ab" with "c" do
// not run together into the same id.
const QChar kUnitSeparator(0x0001);

// An index past the end reads as empty text, which lets a parallel list be shorter than the list
// it accompanies. The index must not be negative.
QString at(const QStringList& list, qsizetype i) { return i < list.size() ? list[i] : QString(); }

std::optional<QString> nonEmpty(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  return text;
}

// The dictionary list that each kind of own extra extends (none for the example).
const QStringList* dictionaryList(const Word& word, WordExtraKind kind) {
  // The pointers lead into the given word, so a result is good only as long as that word lives.
  switch (kind) {
    case WordExtraKind::Synonym: return &word.definition.synonyms;
    case WordExtraKind::WordFamily: return &word.definition.wordFamily;
    case WordExtraKind::Collocation: return &word.definition.collocations;
    case WordExtraKind::Similar: return &word.definition.similarExpressions;
    case WordExtraKind::Example: return nullptr;
  }
  return nullptr;
}

}  // namespace

// `definition` and `review` are spread over columns of the word's own row, whereas captures and
// sentences are records of their own that the cascade rule deletes together with the word.
// `lemmaKey` is a computed column: its value comes from the method, not from a field.
void Word::describe(store::Entity<Word>& e) {
  e.field("lemma", &Word::lemma)
      .field("pos", &Word::definition, &WordDefinition::pos)
      .field("meaning", &Word::definition, &WordDefinition::meaning)
      .field("example", &Word::definition, &WordDefinition::example)
      .field("exampleTranslation", &Word::definition, &WordDefinition::exampleTranslation)
      .field("pronunciation", &Word::definition, &WordDefinition::pronunciation)
      .field("gender", &Word::definition, &WordDefinition::gender)
      .field("forms", &Word::definition, &WordDefinition::forms)
      .field("language", &Word::language)
      .field("synonyms", &Word::definition, &WordDefinition::synonyms)
      .field("wordFamily", &Word::definition, &WordDefinition::wordFamily)
      .field("wordFamilyMeanings", &Word::definition, &WordDefinition::wordFamilyMeanings)
      .field("collocations", &Word::definition, &WordDefinition::collocations)
      .field("collocationMeanings", &Word::definition, &WordDefinition::collocationMeanings)
      .field("breakdown", &Word::definition, &WordDefinition::breakdown)
      .field("similarExpressions", &Word::definition, &WordDefinition::similarExpressions)
      .field("similarNuances", &Word::definition, &WordDefinition::similarNuances)
      .field("imageURL", &Word::imageURL)
      .field("imageCheckedAt", &Word::imageCheckedAt)
      .field("importSource", &Word::importSource)
      .field("priorLapses", &Word::priorLapses)
      .field("enrichedAt", &Word::enrichedAt)
      .field("reviewDue", &Word::review, &WordReview::due)
      .field("reviewStability", &Word::review, &WordReview::stability)
      .field("reviewFSRSDifficulty", &Word::review, &WordReview::fsrsDifficulty)
      .field("reviewElapsedDays", &Word::review, &WordReview::elapsedDays)
      .field("reviewScheduledDays", &Word::review, &WordReview::scheduledDays)
      .field("reviewLearningStep", &Word::review, &WordReview::learningStep)
      .field("reviewReps", &Word::review, &WordReview::reps)
      .field("reviewLapses", &Word::review, &WordReview::lapses)
      .field("reviewStateRaw", &Word::review, &WordReview::stateRaw)
      .field("reviewLastReview", &Word::review, &WordReview::lastReview)
      .field("reviewLastGradedAt", &Word::review, &WordReview::lastGradedAt)
      .field("syncedFingerprint", &Word::syncedFingerprint)
      .field("definitionStateRaw", &Word::definitionStateRaw_)
      .field("definitionFailureRaw", &Word::definitionFailureRaw_)
      .field("addedMeanings", &Word::addedMeanings)
      .field("addedPOSs", &Word::addedPOSs)
      .field("addedExtras", &Word::addedExtras)
      .field("addedExtraGlosses", &Word::addedExtraGlosses)
      .field("addedExtraKinds", &Word::addedExtraKinds)
      .field("firstCapturedAt", &Word::firstCapturedAt)
      .field("lastCapturedAt", &Word::lastCapturedAt)
      .toMany("captures", &Word::captures, &Capture::word, store::DeleteRule::Cascade)
      .toMany("sentences", &Word::sentences, &WrittenSentence::word, store::DeleteRule::Cascade)
      .field("drawing", &Word::drawing)
      .field("drawnAt", &Word::drawnAt)
      // Saving and the card find words by their exact lemma and by its
      // lower-cased form on every capture; both are indexed so neither reads
      // the whole notebook.
      .computed("lemmaKey", &Word::lemmaKey)
      .index(&Word::lemma)
      .index(&Word::lemmaKey)
      // The week's saved words in the tray panel, counted by first capture.
      .index(&Word::firstCapturedAt)
      // The day's queue finds its due words by state without reading the
      // notebook: learning words by due date, review words by stability and
      // by their last review (the two sides of how likely one is recalled).
      .index({store::Column::of(&Word::review, &WordReview::stateRaw), store::Column::of(&Word::review, &WordReview::due)})
      .index({store::Column::of(&Word::review, &WordReview::stateRaw),
              store::Column::of(&Word::review, &WordReview::stability)})
      .index({store::Column::of(&Word::review, &WordReview::stateRaw),
              store::Column::of(&Word::review, &WordReview::lastReview)});
}

// "Haus" gives "haus". A lookup through this column has to lower-case its text in the same way, or
// it misses the word.
QString Word::lemmaKey() const { return lemma.toLower(); }

Word::Word() = default;

Word::Word(const QString& lemma, const QDateTime& capturedAt)
    : lemma(lemma), firstCapturedAt(capturedAt), lastCapturedAt(capturedAt) {}

// An absent pos counts as an empty one and `isAdded` is left out, so an own sense with the pos and
// meaning of the dictionary's sense has the same id. `senseGroups` keeps only the first of such a
// pair.
QString Word::Sense::id() const { return pos.value_or(QString()) + kUnitSeparator + meaning; }

QString Word::Sense::line() const {
  if (pos && !pos->isEmpty()) return *pos + QLatin1Char(' ') + meaning;
  return meaning;
}

QStringList Word::SenseGroup::meanings() const {
  QStringList out;
  out.reserve(senses.size());
  for (const auto& sense : senses) out.append(sense.meaning);
  return out;
}

// The kind is part of the id because the same text may be added under two kinds. Gloss and index
// are left out.
QString Word::Extra::id() const { return raw(kind) + kUnitSeparator + text; }

// A raw text that matches no state falls back to Pending, so such a word does not pass for
// defined.
DefinitionState Word::definitionState() const {
  return fromRaw<DefinitionState>(definitionStateRaw_, DefinitionState::Pending);
}

void Word::setDefinitionState(DefinitionState state) { definitionStateRaw_ = raw(state); }

// Only the plain space counts; a hyphenated lemma is a single word here.
bool Word::isMultiWord() const { return lemma.contains(QLatin1Char(' ')); }

std::optional<QString> Word::displayGender() const {
  if (definition.gender && !definition.gender->isEmpty()) return definition.gender;
  return std::nullopt;
}

int Word::writtenCount() const {
  int n = 0;
  for (const auto& capture : captures.all()) {
    if (!capture->externalID) ++n;
  }
  return n;
}

std::vector<store::Ref<Capture>> Word::capturesNewestFirst() const {
  // Sorted on the instants as numbers: comparing the dates themselves costs far more.
  std::vector<std::pair<qint64, store::Ref<Capture>>> keyed;
  // The time is read before the pair takes over the reference: `std::move` is only a cast, and the
  // move itself happens while the element is built.
  for (auto& capture : captures.all()) keyed.emplace_back(capture->capturedAt.toMSecsSinceEpoch(), std::move(capture));
  // The sort is stable, so captures of the same millisecond keep the order in which the relation
  // gave them.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<store::Ref<Capture>> out;
  out.reserve(keyed.size());
  for (auto& [at, capture] : keyed) out.push_back(std::move(capture));
  return out;
}

// Topics that fold to the same key appear once, in the spelling of the newest capture, and the
// list runs from the newest topic to the oldest.
QStringList Word::topics() const {
  QStringList out;
  QSet<QString> seenTexts;  // a text met before folds to a key met before: skip the folding
  QSet<QString> seen;
  for (const auto& capture : capturesNewestFirst()) {
    if (!capture->topic || capture->topic->isEmpty()) continue;
    if (seenTexts.contains(*capture->topic)) continue;
    seenTexts.insert(*capture->topic);
    const QString key = foldedKey(*capture->topic);
    if (seen.contains(key)) continue;
    seen.insert(key);
    out.append(*capture->topic);
  }
  return out;
}

// Sentences are compared exactly, without the folding used for topics, so two that differ in one
// letter's case are both kept.
QStringList Word::sourceSentences() const {
  QStringList out;
  QSet<QString> seen;
  for (const auto& capture : capturesNewestFirst()) {
    if (!capture->sourceSentence || capture->sourceSentence->isEmpty()) continue;
    if (seen.contains(*capture->sourceSentence)) continue;
    seen.insert(*capture->sourceSentence);
    out.append(*capture->sourceSentence);
  }
  return out;
}

QStringList Word::surfaceForms() const {
  QSet<QString> distinct;
  for (const auto& capture : captures.all()) {
    if (!capture->rawText.isEmpty()) distinct.insert(capture->rawText);
  }
  QStringList out(distinct.begin(), distinct.end());
  // A QSet iterates in no fixed order; sorting keeps the result the same from call to call.
  std::sort(out.begin(), out.end(), scalarLess);
  return out;
}

// Meanings lead and parts of speech follow by index. Meanings "bank" and "shore" with the single
// pos "noun" give "bank" as a noun and "shore" without a pos. An empty meaning is skipped but
// still uses up its index, so the later pairs stay aligned.
QList<Word::Sense> Word::addedSenses() const {
  QList<Sense> out;
  for (qsizetype i = 0; i < addedMeanings.size(); ++i) {
    if (addedMeanings[i].isEmpty()) continue;
    out.append(Sense{nonEmpty(at(addedPOSs, i)), addedMeanings[i], true});
  }
  return out;
}

// The dictionary's meaning comes first and only once the definition is Ready; own senses appear in
// any state, so a word still waiting for its definition can already show them.
QList<Word::Sense> Word::senses() const {
  QList<Sense> out;
  if (definitionState() == DefinitionState::Ready && definition.meaning && !definition.meaning->isEmpty()) {
    out.append(Sense{definition.pos, *definition.meaning, false});
  }
  out.append(addedSenses());
  return out;
}

// Groups by lower-cased pos, in the order in which each pos first appears and in its first
// spelling. Noun "a", verb "b", noun "a", noun "c" become a noun group with "a" and "c" and a verb
// group with "b". Senses with an absent or an empty pos share one group.
QList<Word::SenseGroup> Word::senseGroups() const {
  QList<SenseGroup> groups;
  QHash<QString, qsizetype> groupOf;
  QList<QSet<QString>> meaningsOf;
  for (const auto& sense : senses()) {
    const QString key = sense.pos ? sense.pos->toLower() : QString();
    auto it = groupOf.find(key);
    if (it == groupOf.end()) {
      // The stored number is a position in both `groups` and `meaningsOf`, so the two lists have
      // to grow together.
      it = groupOf.insert(key, groups.size());
      groups.append(SenseGroup{sense.pos, {}});
      meaningsOf.append(QSet<QString>());
    }
    // This reference is taken after the appends, since growing the list may move its elements.
    QSet<QString>& meanings = meaningsOf[*it];
    if (meanings.contains(sense.meaning)) continue;
    meanings.insert(sense.meaning);
    groups[*it].senses.append(sense);
  }
  return groups;
}

// The state has to be checked too, because a word still waiting for its definition may also have
// no senses. One own meaning is enough to make the word readable.
bool Word::isUnreadable() const { return definitionState() == DefinitionState::Ready && senses().isEmpty(); }

QList<Word::Extra> Word::addedExtraItems() const {
  QList<Extra> out;
  for (qsizetype i = 0; i < addedExtras.size(); ++i) {
    if (addedExtras[i].isEmpty()) continue;
    const auto kind = fromRaw<WordExtraKind>(at(addedExtraKinds, i));
    if (!kind) continue;
    // The index is the place in the stored lists, not in this result: if entry 0 is empty and
    // skipped, entry 1 comes out first but keeps index 1.
    out.append(Extra{*kind, addedExtras[i], nonEmpty(at(addedExtraGlosses, i)), int(i)});
  }
  return out;
}

QList<Word::Extra> Word::extras(WordExtraKind kind) const {
  QList<Extra> out;
  // The items belong to a list built just for this call, so they can be moved out.
  for (auto& extra : addedExtraItems()) {
    if (extra.kind == kind) out.append(std::move(extra));
  }
  return out;
}

// Dictionary terms all stay, in order; an own extra is added only if its lower-cased text has not
// appeared yet. Terms "big" and "Large" with the one gloss "tall", plus own extras "large" and
// "huge", give "big" with its gloss, "Large" without one, and "huge" marked as the learner's. A
// dropped extra takes its own gloss with it.
QList<Word::GlossedTerm> Word::glossed(const QStringList& terms, const QStringList& glosses,
                                       WordExtraKind kind) const {
  QList<GlossedTerm> out;
  QSet<QString> seen;
  for (qsizetype i = 0; i < terms.size(); ++i) {
    out.append(GlossedTerm{terms[i], nonEmpty(at(glosses, i)), false});
    seen.insert(terms[i].toLower());
  }
  for (const auto& extra : extras(kind)) {
    const QString key = extra.text.toLower();
    if (seen.contains(key)) continue;
    seen.insert(key);
    out.append(GlossedTerm{extra.text, extra.gloss, true});
  }
  return out;
}

// Synonyms come without a list of glosses, so the empty list leaves each dictionary synonym
// unglossed.
QList<Word::GlossedTerm> Word::synonymTerms() const { return glossed(definition.synonyms, {}, WordExtraKind::Synonym); }

QList<Word::GlossedTerm> Word::wordFamilyTerms() const {
  return glossed(definition.wordFamily, definition.wordFamilyMeanings, WordExtraKind::WordFamily);
}

QList<Word::GlossedTerm> Word::collocationTerms() const {
  return glossed(definition.collocations, definition.collocationMeanings, WordExtraKind::Collocation);
}

QList<Word::GlossedTerm> Word::similarTerms() const {
  return glossed(definition.similarExpressions, definition.similarNuances, WordExtraKind::Similar);
}

// Collects the dictionary's entries and the learner's extras of one kind as keys for spotting
// duplicates. The keys come from `textKey`, not from the lower-casing in `glossed`, so a candidate
// must go through `textKey` before it is looked up here.
QSet<QString> Word::alreadyOn(WordExtraKind kind) const {
  QStringList entries;
  if (const QStringList* list = dictionaryList(*this, kind)) {
    entries = *list;
  } else if (definition.example) {
    entries.append(*definition.example);
  }
  for (const auto& extra : extras(kind)) entries.append(extra.text);
  QSet<QString> out;
  for (const QString& entry : entries) out.insert(textKey(entry));
  return out;
}

// A newest capture without a source does not end the search; the next older one is tried.
std::optional<Source> Word::latestSource() const {
  for (const auto& capture : capturesNewestFirst()) {
    if (auto source = capture->latestSource()) return source;
  }
  return std::nullopt;
}

// A sentence that is present but empty ends the search here, whereas `sourceSentences` passes over
// it.
std::optional<QString> Word::latestSourceSentence() const {
  for (const auto& capture : capturesNewestFirst()) {
    if (capture->sourceSentence) return capture->sourceSentence;
  }
  return std::nullopt;
}

// Hashing whether a pos is present, beside its text, separates an absent pos from an empty one.
// The fields used must be ones that equality compares, or equal senses could get different hashes.
size_t qHash(const Word::Sense& sense, size_t seed) {
  return qHashMulti(seed, sense.pos.value_or(QString()), sense.pos.has_value(), sense.meaning, sense.isAdded);
}

size_t qHash(const Word::GlossedTerm& term, size_t seed) {
  return qHashMulti(seed, term.term, term.gloss.value_or(QString()), term.gloss.has_value(), term.isMine);
}

// Unlike the id, the hash takes in gloss and index, so the same text stored at two places counts
// as two different values.
size_t qHash(const Word::Extra& extra, size_t seed) {
  return qHashMulti(seed, int(extra.kind), extra.text, extra.gloss.value_or(QString()), extra.gloss.has_value(),
                    extra.index);
}

}  // namespace dravin
