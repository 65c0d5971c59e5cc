/*
 * Converts notebook records to the account's table rows and back. A payload built from a record
 * holds its dates as text and its source details already shortened; toJson() writes it under the
 * column names, and fromJson() reads a row into the same fields, refusing the whole row if the
 * reader reports an error. Words and evidence can also be applied to local records, which are then
 * marked as synchronised, while captures, sentences and deletions are only converted here. A field
 * has to be kept in step in the constructor, the writer and the reader, and for words in the
 * fingerprint as well.
 */
#include "core/sync/NotebookRows.h"

#include "core/notebook/Capture.h"
#include "core/notebook/DeletedCapture.h"
#include "core/notebook/JsonFields.h"
#include "core/notebook/LearnerEvidence.h"
#include "core/notebook/SyncClock.h"
#include "core/notebook/Word.h"
#include "core/notebook/WrittenSentence.h"
#include "core/sync/CaptureSource.h"
#include "core/sync/Fingerprint.h"
#include "core/text/Graphemes.h"
#include "platform/store/Context.h"

namespace dravin {

namespace {

// An empty list becomes an empty array, not null, so list columns always carry an array.
QJsonValue list(const QStringList& texts) { return QJsonArray::fromStringList(texts); }

// None for a record without a word. The payload constructors turn that into an empty lemma,
// whereas the fingerprint writes its marker for an absent entry.
std::optional<QString> lemmaOf(const store::ToOne<Word>& word) {
  if (!word) return std::nullopt;
  return word->lemma;
}

// Cuts by user-perceived characters, so a letter is not parted from its combining marks. An absent
// text stays absent rather than becoming empty.
std::optional<QString> prefix(const std::optional<QString>& text, qsizetype n) {
  if (!text) return std::nullopt;
  return Graphemes::prefix(*text, n);
}

}  // namespace

// ---- words

WordPayload::WordPayload(const Word& word, const QUuid& userID)
    : userID(userID),
      lemma(word.lemma),
      pos(word.definition.pos),
      meaning(word.definition.meaning),
      example(word.definition.example),
      exampleTranslation(word.definition.exampleTranslation),
      pronunciation(word.definition.pronunciation),
      gender(word.definition.gender),
      language(word.language),
      synonyms(word.definition.synonyms),
      wordFamily(word.definition.wordFamily),
      wordFamilyMeanings(word.definition.wordFamilyMeanings),
      collocations(word.definition.collocations),
      collocationMeanings(word.definition.collocationMeanings),
      breakdown(word.definition.breakdown),
      similarExpressions(word.definition.similarExpressions),
      similarNuances(word.definition.similarNuances),
      definitionState(raw(word.definitionState())),
      imageURL(word.imageURL),
      imageCheckedAt(rowTimestamp(word.imageCheckedAt)),
      importSource(word.importSource),
      priorLapses(word.priorLapses),
      enrichedAt(rowTimestamp(word.enrichedAt)),
      addedMeanings(word.addedMeanings),
      addedPOSs(word.addedPOSs),
      addedExtras(word.addedExtras),
      addedExtraGlosses(word.addedExtraGlosses),
      addedExtraKinds(word.addedExtraKinds),
      firstCapturedAt(SyncClock::fractional(word.firstCapturedAt)),
      lastCapturedAt(SyncClock::fractional(word.lastCapturedAt)),
      reviewDue(rowTimestamp(word.review.due)),
      reviewStability(word.review.stability),
      reviewFSRSDifficulty(word.review.fsrsDifficulty),
      reviewElapsedDays(word.review.elapsedDays),
      reviewScheduledDays(word.review.scheduledDays),
      reviewLearningStep(word.review.learningStep),
      reviewReps(word.review.reps),
      reviewLapses(word.review.lapses),
      reviewStateRaw(word.review.stateRaw),
      reviewLastReview(rowTimestamp(word.review.lastReview)),
      reviewLastGradedAt(rowTimestamp(word.review.lastGradedAt)) {}

// An absent optional is passed as null under its column name, so a meaning removed here is still
// stated in the row. `updatedAt` is not among the pairs: it is only ever read from a row. The
// column names are spelled out again in fromJson() and must match it exactly.
QByteArray WordPayload::toJson() const {
  return orderedJsonObject({
      {"user_id", rowIdentifier(userID)},
      {"lemma", lemma},
      {"pos", orNull(pos)},
      {"meaning", orNull(meaning)},
      {"example", orNull(example)},
      {"example_translation", orNull(exampleTranslation)},
      {"pronunciation", orNull(pronunciation)},
      {"gender", orNull(gender)},
      {"language", orNull(language)},
      {"synonyms", list(synonyms)},
      {"word_family", list(wordFamily)},
      {"word_family_meanings", list(wordFamilyMeanings)},
      {"collocations", list(collocations)},
      {"collocation_meanings", list(collocationMeanings)},
      {"breakdown", orNull(breakdown)},
      {"similar_expressions", list(similarExpressions)},
      {"similar_nuances", list(similarNuances)},
      {"definition_state", definitionState},
      {"image_url", orNull(imageURL)},
      {"image_checked_at", orNull(imageCheckedAt)},
      {"import_source", orNull(importSource)},
      {"prior_lapses", priorLapses},
      {"enriched_at", orNull(enrichedAt)},
      {"added_meanings", list(addedMeanings)},
      {"added_pos", list(addedPOSs)},
      {"added_extras", list(addedExtras)},
      {"added_extra_glosses", list(addedExtraGlosses)},
      {"added_extra_kinds", list(addedExtraKinds)},
      {"first_captured_at", firstCapturedAt},
      {"last_captured_at", lastCapturedAt},
      {"review_due", orNull(reviewDue)},
      {"review_stability", reviewStability},
      {"review_fsrs_difficulty", reviewFSRSDifficulty},
      {"review_elapsed_days", reviewElapsedDays},
      {"review_scheduled_days", reviewScheduledDays},
      {"review_learning_step", reviewLearningStep},
      {"review_reps", reviewReps},
      {"review_lapses", reviewLapses},
      {"review_state_raw", reviewStateRaw},
      {"review_last_review", orNull(reviewLastReview)},
      {"review_last_graded_at", orNull(reviewLastGradedAt)},
  });
}

// Reads each column through one JsonFields, which gathers the errors, so no single result is
// tested on the way. The caller gets either a complete payload or none, with `error` handed to the
// reader's report.
std::optional<WordPayload> WordPayload::fromJson(const QJsonValue& json, QString* error) {
  JsonFields f(json);
  WordPayload row;
  row.userID = f.uuid("user_id");
  row.lemma = f.text("lemma");
  row.pos = f.optionalText("pos");
  row.meaning = f.optionalText("meaning");
  row.example = f.optionalText("example");
  row.exampleTranslation = f.optionalText("example_translation");
  row.pronunciation = f.optionalText("pronunciation");
  row.gender = f.optionalText("gender");
  row.language = f.optionalText("language");
  row.synonyms = f.textList("synonyms");
  row.wordFamily = f.textList("word_family");
  row.wordFamilyMeanings = f.textList("word_family_meanings");
  row.collocations = f.textList("collocations");
  row.collocationMeanings = f.textList("collocation_meanings");
  row.breakdown = f.optionalText("breakdown");
  row.similarExpressions = f.textList("similar_expressions");
  row.similarNuances = f.textList("similar_nuances");
  // Taken as plain text, so a state unknown to this program does not refuse the row; apply()
  // chooses a fallback for it.
  row.definitionState = f.text("definition_state");
  row.imageURL = f.optionalText("image_url");
  row.imageCheckedAt = f.optionalText("image_checked_at");
  row.importSource = f.optionalText("import_source");
  row.priorLapses = f.integer<int>("prior_lapses");
  row.enrichedAt = f.optionalText("enriched_at");
  row.addedMeanings = f.textList("added_meanings");
  row.addedPOSs = f.textList("added_pos");
  row.addedExtras = f.textList("added_extras");
  row.addedExtraGlosses = f.textList("added_extra_glosses");
  row.addedExtraKinds = f.textList("added_extra_kinds");
  // The capture dates stay in the row's text form here and are turned into instants only in
  // apply().
  row.firstCapturedAt = f.text("first_captured_at");
  row.lastCapturedAt = f.text("last_captured_at");
  row.reviewDue = f.optionalText("review_due");
  row.reviewStability = f.number("review_stability");
  row.reviewFSRSDifficulty = f.number("review_fsrs_difficulty");
  row.reviewElapsedDays = f.number("review_elapsed_days");
  row.reviewScheduledDays = f.number("review_scheduled_days");
  row.reviewLearningStep = f.integer<int>("review_learning_step");
  row.reviewReps = f.integer<int>("review_reps");
  row.reviewLapses = f.integer<int>("review_lapses");
  row.reviewStateRaw = f.integer<int>("review_state_raw");
  row.reviewLastReview = f.optionalText("review_last_review");
  row.reviewLastGradedAt = f.optionalText("review_last_graded_at");
  // Optional because toJson() writes no such column, so JSON made there can be read back too.
  row.updatedAt = f.optionalText("updated_at");
  // Has to follow the last read: an error in a column read after it would go unnoticed.
  if (!f.report(error)) return std::nullopt;
  return row;
}

// Overwrites the word without asking whether it holds changes not yet sent, so a caller that wants
// to keep those must ask hasChanges() first. The lemma and the user id are neither written nor
// compared; choosing the right word is the caller's part. The fingerprint must stay the last step,
// since a field assigned after it would make the word count as changed at once.
void WordPayload::apply(Word& word) const {
  WordDefinition& d = word.definition;
  // Assigned even when the row has no value, so a part of the definition removed on another device
  // is removed here too. The language below is the exception.
  d.pos = pos;
  d.meaning = meaning;
  d.example = example;
  d.exampleTranslation = exampleTranslation;
  d.pronunciation = pronunciation;
  d.gender = gender;
  // A device that does not know the word's language must not erase it here.
  if (language) word.language = language;
  d.synonyms = synonyms;
  d.wordFamily = wordFamily;
  d.wordFamilyMeanings = wordFamilyMeanings;
  d.collocations = collocations;
  d.collocationMeanings = collocationMeanings;
  d.breakdown = breakdown;
  d.similarExpressions = similarExpressions;
  d.similarNuances = similarNuances;
  // A text that names no known state becomes Pending.
  word.setDefinitionState(fromRaw<DefinitionState>(definitionState, DefinitionState::Pending));
  word.imageURL = imageURL;
  word.imageCheckedAt = rowInstant(imageCheckedAt);
  word.importSource = importSource;
  word.priorLapses = priorLapses;
  word.enrichedAt = rowInstant(enrichedAt);
  word.addedMeanings = addedMeanings;
  word.addedPOSs = addedPOSs;
  word.addedExtras = addedExtras;
  word.addedExtraGlosses = addedExtraGlosses;
  word.addedExtraKinds = addedExtraKinds;
  // Each device saw some of the captures: the word spans them all.
  if (const auto first = SyncClock::date(firstCapturedAt)) word.firstCapturedAt = std::min(word.firstCapturedAt, *first);
  // With captures here from day 3 to day 10 and a row from day 5 to day 12, the word spans day 3
  // to day 12. A date that does not read leaves the local one alone.
  if (const auto last = SyncClock::date(lastCapturedAt)) word.lastCapturedAt = std::max(word.lastCapturedAt, *last);
  // The review state is taken over as a whole, without a minimum or maximum as for the dates
  // above: its numbers belong together, and mixing two devices' values would give a schedule that
  // neither had reached.
  WordReview& r = word.review;
  r.due = rowInstant(reviewDue);
  r.stability = reviewStability;
  r.fsrsDifficulty = reviewFSRSDifficulty;
  r.elapsedDays = reviewElapsedDays;
  r.scheduledDays = reviewScheduledDays;
  r.learningStep = reviewLearningStep;
  r.reps = reviewReps;
  r.lapses = reviewLapses;
  r.stateRaw = reviewStateRaw;
  r.lastReview = rowInstant(reviewLastReview);
  r.lastGradedAt = rowInstant(reviewLastGradedAt);
  // Clean with what it holds now, local language and dates included.
  word.syncedFingerprint = syncFingerprint(word);
}

// ---- captures

CapturePayload::CapturePayload(const Capture& capture, const QUuid& id, const QUuid& userID)
    : id(id),
      userID(userID),
      lemma(lemmaOf(capture.word).value_or(QString())),
      rawText(capture.rawText),
      capturedAt(SyncClock::fractional(capture.capturedAt)),
      externalID(capture.externalID),
      topic(capture.topic),
      input(capture.input),
      readingID(capture.readingID),
      sourceSentence(prefix(capture.sourceSentence, kSentenceLimit)),
      sourceTitle(CaptureSource::shareableTitle(capture.sourceTitle)),
      sourceLink(CaptureSource::shareableLink(capture.sourceLink)),
      sourceApp(prefix(capture.sourceApp, kAppLimit)) {}

// Writes the source columns as the payload holds them. The shortening and cleaning happen in the
// constructor that takes a Capture, so a payload filled in another way goes out without them.
QByteArray CapturePayload::toJson() const {
  return orderedJsonObject({
      {"id", rowIdentifier(id)},
      {"user_id", rowIdentifier(userID)},
      {"lemma", lemma},
      {"raw_text", rawText},
      {"captured_at", capturedAt},
      {"external_id", orNull(externalID)},
      {"topic", orNull(topic)},
      {"input", orNull(input)},
      {"reading_id", orNull(readingID)},
      {"source_sentence", orNull(sourceSentence)},
      {"source_title", orNull(sourceTitle)},
      {"source_link", orNull(sourceLink)},
      {"source_app", orNull(sourceApp)},
  });
}

// Builds the payload alone and touches no Capture; finding or making the record and linking it to
// its word is left to the caller.
std::optional<CapturePayload> CapturePayload::fromJson(const QJsonValue& json, QString* error) {
  JsonFields f(json);
  CapturePayload row;
  row.id = f.uuid("id");
  row.userID = f.uuid("user_id");
  // Can stand for no word at all: the constructor sends an empty lemma for a capture that is not
  // linked to one.
  row.lemma = f.text("lemma");
  row.rawText = f.text("raw_text");
  // Kept as the row's text. Whether it reads as a time is not tested here, so code that converts
  // it must be ready for a failure.
  row.capturedAt = f.text("captured_at");
  row.externalID = f.optionalText("external_id");
  row.topic = f.optionalText("topic");
  row.input = f.optionalText("input");
  // Read as an identifier, not as text, so one that is malformed counts as an error of the row
  // instead of being carried along.
  row.readingID = f.optionalUuid("reading_id");
  // The source columns are taken as they were sent; the limits and the cleaning of the constructor
  // are not applied again.
  row.sourceSentence = f.optionalText("source_sentence");
  row.sourceTitle = f.optionalText("source_title");
  row.sourceLink = f.optionalText("source_link");
  row.sourceApp = f.optionalText("source_app");
  row.updatedAt = f.optionalText("updated_at");
  // One report for all columns: a single bad one refuses the capture, and nothing half read gets
  // out.
  if (!f.report(error)) return std::nullopt;
  return row;
}

// ---- sentences

SentencePayload::SentencePayload(const WrittenSentence& sentence, const QUuid& id, const QUuid& userID)
    : id(id),
      userID(userID),
      lemma(lemmaOf(sentence.word).value_or(QString())),
      original(sentence.original),
      corrected(sentence.corrected),
      verdict(sentence.verdict),
      usesWord(sentence.usesWord),
      comment(sentence.comment),
      wasTyped(sentence.wasTyped),
      sourceLanguage(sentence.sourceLanguage),
      targetLanguage(sentence.targetLanguage),
      writtenAt(SyncClock::fractional(sentence.writtenAt)) {}

// No column goes through orNull(), as each field of a sentence has a value; a sentence without a
// word sends an empty lemma.
QByteArray SentencePayload::toJson() const {
  return orderedJsonObject({
      {"id", rowIdentifier(id)},
      {"user_id", rowIdentifier(userID)},
      {"lemma", lemma},
      {"original", original},
      {"corrected", corrected},
      {"verdict", verdict},
      {"uses_word", usesWord},
      {"comment", comment},
      {"was_typed", wasTyped},
      {"source_language", sourceLanguage},
      {"target_language", targetLanguage},
      {"written_at", writtenAt},
  });
}

// Each column but "updated_at" is read as required, matching toJson(), which writes them all.
std::optional<SentencePayload> SentencePayload::fromJson(const QJsonValue& json, QString* error) {
  JsonFields f(json);
  SentencePayload row;
  row.id = f.uuid("id");
  row.userID = f.uuid("user_id");
  row.lemma = f.text("lemma");
  row.original = f.text("original");
  row.corrected = f.text("corrected");
  // The verdict stays the text it was sent as and is not checked against a list of known ones.
  row.verdict = f.text("verdict");
  row.usesWord = f.boolean("uses_word");
  row.comment = f.text("comment");
  row.wasTyped = f.boolean("was_typed");
  row.sourceLanguage = f.text("source_language");
  row.targetLanguage = f.text("target_language");
  // Text as in the row, not yet an instant; a time that does not read comes to light only when it
  // is converted.
  row.writtenAt = f.text("written_at");
  row.updatedAt = f.optionalText("updated_at");
  if (!f.report(error)) return std::nullopt;
  return row;
}

// ---- capture deletions

DeletionPayload::DeletionPayload(const QUuid& id, const QUuid& userID, const QString& deletedAt)
    : id(id), userID(userID), deletedAt(deletedAt) {}

// The tombstone's sync id becomes the id of the row, so the deletion carries the identifier by
// which the record was synchronised. The time is formatted here because the other constructor
// takes it as finished row text.
DeletionPayload::DeletionPayload(const DeletedCapture& tombstone, const QUuid& userID)
    : DeletionPayload(tombstone.syncID, userID, SyncClock::fractional(tombstone.deletedAt)) {}

// Only identifiers and the time go out; nothing of what the capture said is part of the row.
QByteArray DeletionPayload::toJson() const {
  return orderedJsonObject({
      {"id", rowIdentifier(id)},
      {"user_id", rowIdentifier(userID)},
      {"deleted_at", deletedAt},
  });
}

// All three columns are required. Unlike the other rows, this one reads no "updated_at".
std::optional<DeletionPayload> DeletionPayload::fromJson(const QJsonValue& json, QString* error) {
  JsonFields f(json);
  DeletionPayload row;
  row.id = f.uuid("id");
  row.userID = f.uuid("user_id");
  row.deletedAt = f.text("deleted_at");
  if (!f.report(error)) return std::nullopt;
  return row;
}

// ---- learner evidence

EvidencePayload::EvidencePayload(const LearnerEvidence& e, const QUuid& userID)
    : id(e.id),
      userID(userID),
      dimension(e.dimension),
      subject(e.subject),
      language(e.language),
      level(e.levelRaw),
      kind(e.kindRaw),
      weight(e.weight),
      source(e.sourceRaw),
      producer(e.producer),
      readingID(e.readingID),
      sectionIndex(e.sectionIndex),
      wordCount(e.wordCount),
      frictions(e.frictions),
      dwellSeconds(e.dwellSeconds),
      reached(e.reached),
      exploration(e.exploration),
      observedAt(SyncClock::fractional(e.observedAt)) {}

// Level, kind and source are sent as the raw texts the record keeps, so a value this program does
// not know passes through unchanged. Only the reading id may be null.
QByteArray EvidencePayload::toJson() const {
  return orderedJsonObject({
      {"id", rowIdentifier(id)},
      {"user_id", rowIdentifier(userID)},
      {"dimension", dimension},
      {"subject", subject},
      {"language", language},
      {"level", level},
      {"kind", kind},
      {"weight", weight},
      {"source", source},
      {"producer", producer},
      {"reading_id", orNull(readingID)},
      {"section_index", sectionIndex},
      {"word_count", wordCount},
      {"frictions", frictions},
      {"dwell_seconds", dwellSeconds},
      {"reached", reached},
      {"exploration", exploration},
      {"observed_at", observedAt},
  });
}

// Checks the types of the columns but not their ranges: weight, seconds and counts are taken as
// sent.
std::optional<EvidencePayload> EvidencePayload::fromJson(const QJsonValue& json, QString* error) {
  JsonFields f(json);
  EvidencePayload row;
  row.id = f.uuid("id");
  row.userID = f.uuid("user_id");
  row.dimension = f.text("dimension");
  row.subject = f.text("subject");
  row.language = f.text("language");
  row.level = f.text("level");
  row.kind = f.text("kind");
  row.weight = f.number("weight");
  row.source = f.text("source");
  row.producer = f.text("producer");
  // The one optional column besides "updated_at", as evidence need not belong to a reading.
  row.readingID = f.optionalUuid("reading_id");
  row.sectionIndex = f.integer<int>("section_index");
  row.wordCount = f.integer<int>("word_count");
  row.frictions = f.integer<int>("frictions");
  row.dwellSeconds = f.number("dwell_seconds");
  row.reached = f.number("reached");
  row.exploration = f.boolean("exploration");
  row.observedAt = f.text("observed_at");
  row.updatedAt = f.optionalText("updated_at");
  // Asked after the last column, so that an error in any of them refuses the whole row.
  if (!f.report(error)) return std::nullopt;
  return row;
}

// Updates the record with this id, or inserts one when `existing` has none. The map is the
// caller's and is not changed here, so a record just inserted must be added to it before another
// row with the same id is applied. The user id is not stored in the record.
void EvidencePayload::apply(store::Context& context,
                            const QHash<QUuid, store::Ref<LearnerEvidence>>& existing) const {
  // An id that is not in the map gives an empty reference, which leads to the insertion below.
  store::Ref<LearnerEvidence> record = existing.value(id);
  if (!record) {
    auto made = std::make_shared<LearnerEvidence>();
    // Set here because the edit below, shared by new and known records, fills in the other fields
    // but never the id.
    made->id = id;
    record = context.insert(made);
  }
  // The row replaces what the record held; nothing is merged as it is for a word's capture dates.
  record.edit([&](LearnerEvidence& e) {
    e.dimension = dimension;
    e.subject = subject;
    e.language = language;
    e.levelRaw = level;
    e.kindRaw = kind;
    e.weight = weight;
    e.sourceRaw = source;
    e.producer = producer;
    e.readingID = readingID;
    e.sectionIndex = sectionIndex;
    e.wordCount = wordCount;
    e.frictions = frictions;
    e.dwellSeconds = dwellSeconds;
    e.reached = reached;
    e.exploration = exploration;
    // A time that does not read leaves the record's own: the earlier one for a known record, the
    // initial one for a new record.
    if (const auto at = SyncClock::date(observedAt)) e.observedAt = *at;
    // Evidence is tracked by this flag instead of a fingerprint. What came from the account must
    // not count as waiting to be sent there.
    e.needsPush = false;
  });
}

}  // namespace dravin
