#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "core/notebook/DefinitionState.h"
#include "core/source/Source.h"
#include "core/notebook/WordDefinition.h"
#include "core/notebook/WordExtraKind.h"
#include "core/notebook/WordReview.h"
#include "platform/store/Entity.h"
#include "platform/store/OptionalText.h"
#include "platform/store/Record.h"

namespace dravin {

class Capture;
class WrittenSentence;

// One word or expression in the learner's notebook: its dictionary entry,
// the senses and extras the learner added, its review card, its definition
// state, its captures and the sentences written with it. Everything a
// screen shows beyond the stored fields is derived on every read.
//
// Small lists are parallel lists of text: entry i of a gloss list belongs to
// entry i of its base list, "" stands for none, and a list shorter or longer
// than its base is read without failing (missing entries are none, surplus
// entries are ignored).
class Word : public store::Record {
 public:
  static constexpr const char* kEntityName = "Word";
  static void describe(store::Entity<Word>& e);

  // A sense of the word: the dictionary's or one the learner added.
  struct Sense {
    std::optional<QString> pos;
    QString meaning;
    bool isAdded = false;

    QString id() const;    // pos (or ""), U+0001, meaning
    QString line() const;  // "pos meaning", or the meaning alone without a pos
    bool operator==(const Sense&) const = default;
  };

  // Senses that share a part of speech (compared without letter case).
  struct SenseGroup {
    std::optional<QString> pos;  // as the group's first sense wrote it
    QList<Sense> senses;

    QString id() const { return pos.value_or(QString()); }
    QStringList meanings() const;
  };

  // A related term with its gloss; `isMine` marks the learner's own extras.
  struct GlossedTerm {
    QString term;
    std::optional<QString> gloss;
    bool isMine = false;

    QString id() const { return term; }
    bool operator==(const GlossedTerm&) const = default;
  };

  // One of the learner's own extras; `index` points into the stored lists.
  struct Extra {
    WordExtraKind kind = WordExtraKind::Synonym;
    QString text;
    std::optional<QString> gloss;
    int index = 0;

    QString id() const;  // kind's raw value, U+0001, text
    bool operator==(const Extra&) const = default;
  };

  Word();
  // A new word with every field at its default, the lemma and both capture
  // times set. The creator inserts it into a context.
  Word(const QString& lemma, const QDateTime& capturedAt);

  // Stored fields (the schema's order is the one of describe()).
  QString lemma;
  WordDefinition definition;  // the dictionary's entry
  store::OptionalText language;
  store::OptionalText imageURL;
  std::optional<QDateTime> imageCheckedAt;
  store::OptionalText importSource;
  int priorLapses = 0;
  std::optional<QDateTime> enrichedAt;
  WordReview review;  // the spaced-repetition card
  store::OptionalText syncedFingerprint;  // absent until first uploaded or applied
  // definitionStateRaw and definitionFailureRaw are private (below).
  QStringList addedMeanings;
  QStringList addedPOSs;
  QStringList addedExtras;
  QStringList addedExtraGlosses;
  QStringList addedExtraKinds;
  QDateTime firstCapturedAt = QDateTime::currentDateTimeUtc();
  QDateTime lastCapturedAt = firstCapturedAt;
  store::ToMany<Capture> captures{this};          // deleted with the word
  store::ToMany<WrittenSentence> sentences{this};  // deleted with the word
  std::optional<QByteArray> drawing;
  std::optional<QDateTime> drawnAt;

  // The definition state; a stored text that names no state reads as pending.
  DefinitionState definitionState() const;
  void setDefinitionState(DefinitionState state);
  // Clears the reason of a failed definition (whenever the state becomes
  // pending or ready again).
  void clearDefinitionFailure() { definitionFailureRaw_.reset(); }

  // The lemma in lower case: a computed column, so that a word is found by
  // it without reading the notebook.
  QString lemmaKey() const;
  bool isMultiWord() const;                    // the lemma holds a space (U+0020)
  std::optional<QString> displayGender() const;  // gender when not empty
  int writtenCount() const;                    // captures without an external identifier
  std::vector<store::Ref<Capture>> capturesNewestFirst() const;
  QStringList topics() const;           // distinct, ignoring case and accents, newest first
  QStringList sourceSentences() const;  // distinct, newest first
  QStringList surfaceForms() const;     // distinct selected texts, in code point order

  QList<Sense> senses() const;  // the dictionary's sense when ready, then the added ones
  QList<Sense> addedSenses() const;
  QList<SenseGroup> senseGroups() const;
  bool isUnreadable() const;  // ready, yet without any sense

  QList<Extra> addedExtraItems() const;
  QList<Extra> extras(WordExtraKind kind) const;
  QList<GlossedTerm> synonymTerms() const;
  QList<GlossedTerm> wordFamilyTerms() const;
  QList<GlossedTerm> collocationTerms() const;
  QList<GlossedTerm> similarTerms() const;
  // The dictionary's entries of a kind and the learner's own extras of it,
  // trimmed and lower-cased: what a merge must not add twice.
  QSet<QString> alreadyOn(WordExtraKind kind) const;

  // The source and the sentence of the newest capture that has one.
  std::optional<Source> latestSource() const;
  std::optional<QString> latestSourceSentence() const;

 private:
  QList<GlossedTerm> glossed(const QStringList& terms, const QStringList& glosses, WordExtraKind kind) const;

  QString definitionStateRaw_ = QStringLiteral("pending");
  store::OptionalText definitionFailureRaw_;
};

size_t qHash(const Word::Sense& sense, size_t seed = 0);
size_t qHash(const Word::GlossedTerm& term, size_t seed = 0);
size_t qHash(const Word::Extra& extra, size_t seed = 0);

}  // namespace dravin

#include "core/notebook/Capture.h"
#include "core/notebook/WrittenSentence.h"
