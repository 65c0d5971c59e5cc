/*
 * Writes a record's synchronised fields into one byte string and hashes it, so that a record can
 * be compared with the fingerprint kept from its last synchronisation. The appending methods put a
 * separator before their value and return the object, which lets each record type be written as
 * one chain of calls. The order, number and text form of the entries are all part of the result:
 * changing one of them makes records fingerprinted earlier compare as changed.
 */
#include "core/sync/Fingerprint.h"

#include <QCryptographicHash>

#include <charconv>
#include <cmath>

#include "core/notebook/Capture.h"
#include "core/notebook/DefinitionState.h"
#include "core/notebook/SyncClock.h"
#include "core/notebook/Word.h"
#include "core/notebook/WrittenSentence.h"
#include "core/sync/CaptureSource.h"

namespace dravin {

namespace {

// The marker of an absent entry: U+0000 and "nil".
constexpr char kAbsent[] = {'\0', 'n', 'i', 'l'};

}  // namespace

// A flag is used rather than a test for empty bytes, because an empty first text is an entry too:
// "" followed by "a" must give U+0001 and "a".
void Fingerprint::separate() {
  if (!first_) bytes_.append('\x01');
  first_ = false;
}

void Fingerprint::appendUtf8(const QString& text) {
  // Most entries are ASCII: copied straight in, without a temporary array.
  const qsizetype at = bytes_.size();
  // One byte for each UTF-16 unit, which is the right size only while the text is ASCII.
  bytes_.resize(at + text.size());
  char* out = bytes_.data() + at;
  for (const QChar c : text) {
    if (c.unicode() >= 0x80) {
      // Cuts off what was already copied, or "né" would be written as "n" and then "né". The
      // resize may also move the buffer under `out`, so the loop must not go on.
      bytes_.resize(at);
      bytes_.append(text.toUtf8());
      return;
    }
    *out++ = char(c.unicode());
  }
}

Fingerprint& Fingerprint::text(const QString& text) {
  separate();
  appendUtf8(text);
  return *this;
}

Fingerprint& Fingerprint::text(const std::optional<QString>& text) {
  // `this->` is needed because the parameter hides the method of the same name.
  return text ? this->text(*text) : absent();
}

Fingerprint& Fingerprint::text(const store::OptionalText& text) {
  return text ? this->text(*text) : absent();
}

Fingerprint& Fingerprint::list(const QStringList& texts) {
  // One separator for the whole list. The elements go through appendUtf8(), since text() would put
  // U+0001 between them and make each an entry of its own.
  separate();
  for (qsizetype i = 0; i < texts.size(); ++i) {
    if (i > 0) bytes_.append('\x02');
    appendUtf8(texts[i]);
  }
  return *this;
}

Fingerprint& Fingerprint::integer(qint64 value) {
  separate();
  bytes_.append(QByteArray::number(value));
  return *this;
}

Fingerprint& Fingerprint::number(double value) {
  separate();
  // Written by hand so that NaNs of either sign or any payload give the same entry.
  if (std::isnan(value)) {
    bytes_.append("nan");
    return *this;
  }
  if (std::isinf(value)) {
    bytes_.append(value < 0 ? "-inf" : "inf");
    return *this;
  }
  char buffer[64];
  // The shortest form of a 64-bit double takes at most 24 characters, so the buffer suffices and
  // the error code is not looked at.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  const std::string_view written(buffer, static_cast<size_t>(result.ptr - buffer));
  bytes_.append(written.data(), static_cast<qsizetype>(written.size()));
  // "13" and "1e+21" read as whole numbers; the entry always shows a fraction.
  if (written.find_first_of(".e") == std::string_view::npos) bytes_.append(".0");
  return *this;
}

Fingerprint& Fingerprint::flag(bool value) {
  separate();
  bytes_.append(value ? '1' : '0');
  return *this;
}

Fingerprint& Fingerprint::instant(const QDateTime& instant) { return text(SyncClock::fractional(instant)); }

Fingerprint& Fingerprint::instant(const std::optional<QDateTime>& instant) {
  return instant ? this->instant(*instant) : absent();
}

Fingerprint& Fingerprint::identifier(const std::optional<QUuid>& id) {
  if (!id) return absent();
  separate();
  bytes_.append(id->toByteArray(QUuid::WithoutBraces).toUpper());
  return *this;
}

Fingerprint& Fingerprint::absent() {
  separate();
  // The length is passed because the marker begins with a zero byte, at which a plain C string
  // would end.
  bytes_.append(kAbsent, sizeof kAbsent);
  return *this;
}

QString Fingerprint::hex() const {
  return QString::fromLatin1(QCryptographicHash::hash(bytes_, QCryptographicHash::Sha256).toHex());
}

namespace {

// A linked word counts by its lemma alone: linking the record to another word changes its
// fingerprint, a new definition of the same word does not.
std::optional<QString> lemmaOf(const store::ToOne<Word>& word) {
  if (!word) return std::nullopt;
  return word->lemma;
}

}  // namespace

QString syncFingerprint(const Word& word) {
  // The order of the words row, without the account and the backend's time.
  const WordDefinition& d = word.definition;
  const WordReview& r = word.review;
  Fingerprint f;
  // A field sent in the words row but missing from this chain could change without hasChanges()
  // noticing it.
  f.text(word.lemma)
      .text(d.pos)
      .text(d.meaning)
      .text(d.example)
      .text(d.exampleTranslation)
      .text(d.pronunciation)
      .text(d.gender)
      .text(word.language)
      .list(d.synonyms)
      .list(d.wordFamily)
      .list(d.wordFamilyMeanings)
      .list(d.collocations)
      .list(d.collocationMeanings)
      .text(d.breakdown)
      .list(d.similarExpressions)
      .list(d.similarNuances)
      .text(raw(word.definitionState()))
      .text(word.imageURL)
      .instant(word.imageCheckedAt)
      .text(word.importSource)
      .integer(word.priorLapses)
      .instant(word.enrichedAt)
      .list(word.addedMeanings)
      .list(word.addedPOSs)
      .list(word.addedExtras)
      .list(word.addedExtraGlosses)
      .list(word.addedExtraKinds)
      .instant(word.firstCapturedAt)
      .instant(word.lastCapturedAt)
      .instant(r.due)
      .number(r.stability)
      .number(r.fsrsDifficulty)
      .number(r.elapsedDays)
      .number(r.scheduledDays)
      .integer(r.learningStep)
      .integer(r.reps)
      .integer(r.lapses)
      .integer(r.stateRaw)
      .instant(r.lastReview)
      .instant(r.lastGradedAt);
  return f.hex();
}

QString syncFingerprint(const Capture& capture) {
  Fingerprint f;
  f.text(lemmaOf(capture.word)).text(capture.rawText).instant(capture.capturedAt).text(capture.externalID).text(
      capture.topic);
  // The two groups are written only when they carry something, so that a
  // capture made before they existed keeps its fingerprint.
  if (capture.input || capture.readingID) f.text(capture.input).identifier(capture.readingID);
  // The test looks at the raw fields, but title and link are hashed in their shareable forms, so a
  // link that changes only in its query keeps the fingerprint.
  if (capture.sourceSentence || capture.sourceTitle || capture.sourceLink || capture.sourceApp) {
    f.text(capture.sourceSentence)
        .text(CaptureSource::shareableTitle(capture.sourceTitle))
        .text(CaptureSource::shareableLink(capture.sourceLink))
        .text(capture.sourceApp);
  }
  return f.hex();
}

QString syncFingerprint(const WrittenSentence& sentence) {
  Fingerprint f;
  f.text(lemmaOf(sentence.word))
      .text(sentence.original)
      .text(sentence.corrected)
      .text(sentence.verdict)
      .flag(sentence.usesWord)
      .text(sentence.comment)
      .flag(sentence.wasTyped)
      .text(sentence.sourceLanguage)
      .text(sentence.targetLanguage)
      .instant(sentence.writtenAt);
  return f.hex();
}

bool hasChanges(const Word& word) { return !word.syncedFingerprint || *word.syncedFingerprint != syncFingerprint(word); }

namespace {

template <class R>
bool rowNeedsPush(const R& record) {
  // Tested first, so that no hash is computed for a record that has to be sent anyway.
  if (!record.syncID || !record.syncedFingerprint) return true;
  return *record.syncedFingerprint != syncFingerprint(record);
}

}  // namespace

bool needsPush(const Capture& capture) { return rowNeedsPush(capture); }
bool needsPush(const WrittenSentence& sentence) { return rowNeedsPush(sentence); }

}  // namespace dravin
