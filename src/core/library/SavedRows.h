#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

#include "core/notebook/Saved.h"
#include "core/source/Source.h"
#include "platform/store/Context.h"

namespace dravin {

class Lookup;

// One row of the Saved page: what the row shows and what the search
// compares, taken from a saved word or sentence when the notebook changes,
// so that typing in the search field reads nothing again.
struct SavedRow {
  bool sentence = false;
  qint64 row = 0;  // the record's row id
  QString key;     // Saved::key
  QString text;
  std::optional<QString> gloss;
  qint64 at = 0;  // Saved::date, milliseconds
  QString textKey;   // the text lower-cased
  QString glossKey;  // the gloss lower-cased

  static SavedRow of(const Saved& saved);
  // Whether the row stays under a search key (LibraryTexts::searchKey).
  bool matches(const QString& search) const;
  // The Saved page's order (savedBefore).
  static bool before(const SavedRow& a, const SavedRow& b);
  bool operator==(const SavedRow&) const = default;
};

// One looked-up text as the lists show it.
struct LookupRow {
  qint64 row = 0;
  QString key;
  QString text;
  QString kindRaw;
  std::optional<QString> translation;
  QString translationKey;  // lower-cased
  qint64 count = 0;
  QDateTime firstAt;
  QDateTime lastAt;
  std::optional<QByteArray> sourceData;  // read when a row is drawn, not for every row listed

  static LookupRow of(const Lookup& lookup);
  std::optional<Source> source() const;
  bool matches(const QString& search) const;
  // Last looked up first, then the later row.
  static bool before(const LookupRow& a, const LookupRow& b);
  bool operator==(const LookupRow&) const = default;
};

// The rows of items that match the search key, in order (all of them for an
// empty key).
std::vector<const SavedRow*> filterRows(const std::vector<SavedRow>& rows, const QString& search);

// A text the learner keeps coming back to: looked up 3 times or more and
// not saved.
constexpr qint64 kRevisitCount = 3;
constexpr qsizetype kRevisitsShown = 5;
bool isRevisit(qint64 count, bool saved);

// Every saved word and sentence as rows, in the Saved page's order.
std::vector<SavedRow> readSavedRows(store::Context& context);
// The rows of the words and sentences with these row ids brought up to date
// in `rows` (a row whose record is gone is taken out), the order kept.
void refreshSavedRows(std::vector<SavedRow>& rows, store::Context& context, const QSet<qint64>& words,
                      const QSet<qint64>& sentences);

// The lookups last made in one place (`Lookup::placeName`), newest first.
std::vector<LookupRow> readPlaceRows(store::Context& context, const QString& place);
// The rows of the lookups with these row ids brought up to date in `rows`:
// taken out, and written again when they are still in `place`.
void refreshPlaceRows(std::vector<LookupRow>& rows, store::Context& context, const QString& place,
                      const QSet<qint64>& lookups);

// The texts looked up often enough and not saved, newest first: what "Keep
// coming back to" chooses from (narrowed by the search, the first few shown).
std::vector<LookupRow> readRevisits(store::Context& context);
// The lookup keys of the words and sentences with these row ids (the texts
// they answer to).
QSet<QString> lookupKeysOf(store::Context& context, const QSet<qint64>& words, const QSet<qint64>& sentences);
// `rows` (as `readRevisits` made them) brought up to date after a save that
// wrote the lookups with these row ids and the saved items answering to
// `keys`: those rows are looked at again, the rest kept. A deleted saved
// item's keys are not known: after one, read the revisits again.
void refreshRevisits(std::vector<LookupRow>& rows, store::Context& context, const QSet<qint64>& lookups,
                     const QSet<QString>& keys);

}  // namespace dravin
