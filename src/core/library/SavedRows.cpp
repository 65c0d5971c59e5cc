/*
 * Builds the in-memory rows behind the saved, place and revisit lists and keeps them current
 * without rereading everything. Each list has a read function that fetches and sorts all its rows,
 * and a refresh function that takes out the rows named by id or key, fetches those records again
 * and merges back the ones that still belong. A refresh relies on the rows still being in the
 * order of `before`, which the read functions establish. Revisits also ask savedAmong which keys
 * are saved, since a saved text does not belong there.
 */
#include "core/library/SavedRows.h"

#include <algorithm>

#include "core/library/SavedKeys.h"
#include "core/notebook/Lookup.h"
#include "core/notebook/SavedSentence.h"
#include "core/notebook/Word.h"

namespace dravin {

namespace {

using store::Op;

std::vector<store::Value> idValues(const QSet<qint64>& ids) {
  std::vector<store::Value> values;
  values.reserve(size_t(ids.size()));
  for (qint64 id : ids) values.emplace_back(id);
  return values;
}

// The rows of these ids of one type, a few hundred ids a query.
template <class T>
std::vector<store::Ref<T>> fetchRows(store::Context& context, const QSet<qint64>& ids) {
  // Batches bound the parameters of one statement. An id whose record is gone yields no row, so a
  // refresh that has erased the old row leaves it out.
  constexpr size_t kPerQuery = 400;
  std::vector<store::Ref<T>> out;
  const std::vector<store::Value> values = idValues(ids);
  for (size_t at = 0; at < values.size(); at += kPerQuery) {
    std::vector<store::Value> part(values.begin() + qsizetype(at),
                                   values.begin() + qsizetype(std::min(values.size(), at + kPerQuery)));
    for (auto& record : context.fetch(store::Fetch<T>().whereIn(&T::persistentId, std::move(part)))) {
      out.push_back(std::move(record));
    }
  }
  return out;
}

// Puts the fresh rows, in any order, into `rows`, which keep `before`'s order.
template <class Row, class Before>
void mergeFresh(std::vector<Row>& rows, std::vector<Row> fresh, Before before) {
  // Sorting the few fresh rows and merging avoids sorting the whole list again. std::merge needs
  // both inputs sorted by `before`, and the order of `rows` is not checked here.
  std::sort(fresh.begin(), fresh.end(), before);
  std::vector<Row> merged;
  merged.reserve(rows.size() + fresh.size());
  std::merge(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()),
             std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()), std::back_inserter(merged),
             before);
  rows.swap(merged);
}

}  // namespace

SavedRow SavedRow::of(const Saved& saved) {
  SavedRow row;
  row.sentence = saved.asSentence() != nullptr;
  // The id alone does not identify a row, as a word and a sentence may share one; `sentence` and
  // `row` do so together.
  row.row = row.sentence ? saved.asSentence()->persistentId() : saved.asWord()->persistentId();
  row.key = saved.key();
  row.text = saved.text();
  row.gloss = saved.gloss();
  // An empty gloss counts as none, so the optional alone tells whether there is one to show.
  if (row.gloss && row.gloss->isEmpty()) row.gloss.reset();
  row.at = saved.date().toMSecsSinceEpoch();
  row.textKey = row.text.toLower();
  if (row.gloss) row.glossKey = row.gloss->toLower();
  return row;
}

bool SavedRow::matches(const QString& search) const {
  if (search.isEmpty()) return true;
  // `search` must already be lower-cased, as both keys are: "Pain" passed raw would not be found
  // in "pain".
  return textKey.contains(search) || (gloss && glossKey.contains(search));
}

bool SavedRow::before(const SavedRow& a, const SavedRow& b) {
  if (a.at != b.at) return a.at > b.at;
  // At equal times the word goes first, so row ids are compared just between rows of the same
  // kind.
  if (a.sentence != b.sentence) return !a.sentence;
  return a.row > b.row;
}

LookupRow LookupRow::of(const Lookup& lookup) {
  LookupRow row;
  row.row = lookup.persistentId();
  row.key = lookup.key;
  row.text = lookup.text;
  row.kindRaw = lookup.kindRaw;
  row.translation = lookup.translation;
  if (row.translation) row.translationKey = row.translation->toLower();
  row.count = lookup.count;
  row.firstAt = lookup.firstAt;
  row.lastAt = lookup.lastAt;
  row.sourceData = lookup.sourceData;
  return row;
}

std::optional<Source> LookupRow::source() const {
  if (!sourceData) return std::nullopt;
  return Source::fromJson(*sourceData);
}

bool LookupRow::matches(const QString& search) const {
  if (search.isEmpty()) return true;
  // Searches `key` itself, unlike SavedRow, which keeps a lower-cased copy of its text for this.
  return key.contains(search) || (translation && translationKey.contains(search));
}

bool LookupRow::before(const LookupRow& a, const LookupRow& b) {
  const qint64 at = a.lastAt.toMSecsSinceEpoch();
  const qint64 bt = b.lastAt.toMSecsSinceEpoch();
  if (at != bt) return at > bt;
  return a.row > b.row;
}

std::vector<const SavedRow*> filterRows(const std::vector<SavedRow>& rows, const QString& search) {
  std::vector<const SavedRow*> out;
  out.reserve(rows.size());
  for (const SavedRow& row : rows) {
    // The pointers lead into `rows` and hold until that vector changes; a refresh that merges
    // replaces its storage, so filter again afterwards.
    if (row.matches(search)) out.push_back(&row);
  }
  return out;
}

// Three lookups of an unsaved text qualify; two do not, nor do ten of a saved one.
bool isRevisit(qint64 count, bool saved) { return count >= kRevisitCount && !saved; }

std::vector<SavedRow> readSavedRows(store::Context& context) {
  std::vector<SavedRow> rows;
  for (const auto& word : context.fetch(store::Fetch<Word>())) rows.push_back(SavedRow::of(Saved::word(word)));
  for (const auto& sentence : context.fetch(store::Fetch<SavedSentence>())) {
    rows.push_back(SavedRow::of(Saved::sentence(sentence)));
  }
  std::sort(rows.begin(), rows.end(), SavedRow::before);
  return rows;
}

void refreshSavedRows(std::vector<SavedRow>& rows, store::Context& context, const QSet<qint64>& words,
                      const QSet<qint64>& sentences) {
  if (words.isEmpty() && sentences.isEmpty()) return;
  // Erased before the fetch, so a changed row is not listed twice and a deleted one does not
  // linger. The id set asked depends on the kind: word 5 and sentence 5 are different rows.
  std::erase_if(rows, [&](const SavedRow& row) {
    return row.sentence ? sentences.contains(row.row) : words.contains(row.row);
  });
  std::vector<SavedRow> fresh;
  for (const auto& word : fetchRows<Word>(context, words)) fresh.push_back(SavedRow::of(Saved::word(word)));
  for (const auto& sentence : fetchRows<SavedSentence>(context, sentences)) {
    fresh.push_back(SavedRow::of(Saved::sentence(sentence)));
  }
  mergeFresh(rows, std::move(fresh), SavedRow::before);
}

std::vector<LookupRow> readPlaceRows(store::Context& context, const QString& place) {
  std::vector<LookupRow> rows;
  for (const auto& lookup : context.fetch(store::Fetch<Lookup>().where(&Lookup::placeName, Op::Equal, place))) {
    rows.push_back(LookupRow::of(*lookup));
  }
  std::sort(rows.begin(), rows.end(), LookupRow::before);
  return rows;
}

void refreshPlaceRows(std::vector<LookupRow>& rows, store::Context& context, const QString& place,
                      const QSet<qint64>& lookups) {
  if (lookups.isEmpty()) return;
  // A lookup whose place has changed leaves here and is not written back, while one newly made in
  // `place` enters below though it had no row before.
  std::erase_if(rows, [&](const LookupRow& row) { return lookups.contains(row.row); });
  std::vector<LookupRow> fresh;
  for (const auto& lookup : fetchRows<Lookup>(context, lookups)) {
    if (lookup->placeName() == place) fresh.push_back(LookupRow::of(*lookup));
  }
  mergeFresh(rows, std::move(fresh), LookupRow::before);
}

std::vector<LookupRow> readRevisits(store::Context& context) {
  std::vector<LookupRow> rows;
  QSet<QString> keys;
  for (const auto& lookup :
       context.fetch(store::Fetch<Lookup>().where(&Lookup::count, Op::GreaterOrEqual, qint64(kRevisitCount)))) {
    rows.push_back(LookupRow::of(*lookup));
    keys.insert(lookup->key);
  }
  const QSet<QString> saved = savedAmong(context, keys);
  std::erase_if(rows, [&](const LookupRow& row) { return !isRevisit(row.count, saved.contains(row.key)); });
  std::sort(rows.begin(), rows.end(), LookupRow::before);
  return rows;
}

QSet<QString> lookupKeysOf(store::Context& context, const QSet<qint64>& words, const QSet<qint64>& sentences) {
  QSet<QString> keys;
  // The ids must name records that still exist: a deleted one is not fetched and adds no keys.
  for (const auto& word : fetchRows<Word>(context, words)) keys.unite(Saved::word(word).lookupKeys());
  for (const auto& sentence : fetchRows<SavedSentence>(context, sentences)) {
    keys.unite(Saved::sentence(sentence).lookupKeys());
  }
  return keys;
}

void refreshRevisits(std::vector<LookupRow>& rows, store::Context& context, const QSet<qint64>& lookups,
                     const QSet<QString>& keys) {
  if (lookups.isEmpty() && keys.isEmpty()) return;
  // A key match is enough, since saving an item can change whether a text qualifies even when its
  // lookup was not written.
  std::erase_if(rows, [&](const LookupRow& row) { return lookups.contains(row.row) || keys.contains(row.key); });
  std::vector<LookupRow> fresh;
  QSet<qint64> seen;
  const auto consider = [&](const Lookup& lookup) {
    // A lookup can arrive both by id and by key; `seen` keeps it from being listed twice. The
    // count test spares the saved check below for texts looked up too seldom.
    if (lookup.count < kRevisitCount || seen.contains(lookup.persistentId())) return;
    seen.insert(lookup.persistentId());
    fresh.push_back(LookupRow::of(lookup));
  };
  for (const auto& lookup : fetchRows<Lookup>(context, lookups)) consider(*lookup);
  if (!keys.isEmpty()) {
    std::vector<store::Value> values;
    values.reserve(size_t(keys.size()));
    for (const QString& key : keys) values.emplace_back(key);
    for (const auto& lookup : context.fetch(store::Fetch<Lookup>().whereIn(&Lookup::key, std::move(values)))) {
      consider(*lookup);
    }
  }
  QSet<QString> asked;
  for (const LookupRow& row : fresh) asked.insert(row.key);
  const QSet<QString> saved = savedAmong(context, asked);
  // Saved state is asked afresh, so a text that is now saved stays out although its lookup was
  // fetched again.
  std::erase_if(fresh, [&](const LookupRow& row) { return !isRevisit(row.count, saved.contains(row.key)); });
  mergeFresh(rows, std::move(fresh), LookupRow::before);
}

}  // namespace dravin
