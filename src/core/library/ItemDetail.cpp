/*
 * Finds the records behind a library selection and picks one where several match. itemDetail()
 * resolves a saved key through savedItem(), or a lookup key through savedAnswering() with
 * newestLookup() as the fallback, and looks for the newest lookup to go with a saved item.
 * savedBefore() settles rivals in savedAnswering(): the later date, then a word before a sentence,
 * then the higher row id. isListed() answers only whether a record exists, and settledSelection()
 * keeps or replaces a selection by such a flag. The store is only read here.
 */
#include "core/library/ItemDetail.h"

#include "core/notebook/Capture.h"
#include "core/notebook/SavedSentence.h"
#include "core/notebook/Word.h"

namespace dravin {

namespace {

using store::Op;
using store::Order;

// Expects a Saved that holds either a word or a sentence: when there is no word, the sentence is
// used directly.
qint64 rowOf(const Saved& saved) {
  if (const auto word = saved.asWord()) return word->persistentId();
  return saved.asSentence()->persistentId();
}

// A tie under savedBefore() leaves the earlier find in place, so meeting the same word twice
// changes nothing.
void keepNewer(std::optional<Saved>& best, const Saved& candidate) {
  if (!best || savedBefore(candidate, *best)) best = candidate;
}

}  // namespace

bool savedBefore(const Saved& a, const Saved& b) {
  const qint64 at = a.date().toMSecsSinceEpoch();
  const qint64 bt = b.date().toMSecsSinceEpoch();
  if (at != bt) return at > bt;
  const bool aWord = a.asWord() != nullptr;
  const bool bWord = b.asWord() != nullptr;
  // Words and sentences are settled here, so row ids are compared only within one kind. Of words 7
  // and 9 saved in the same millisecond, 9 comes first; an item never comes before itself, as
  // sorting requires.
  if (aWord != bWord) return aWord;
  return rowOf(a) > rowOf(b);
}

std::optional<Saved> savedItem(store::Context& context, const QString& savedKey) {
  // The two-character prefix names the kind: "w:run" looks for a word with the key "run". A key
  // with neither prefix gives none.
  const QString key = savedKey.mid(2);
  if (savedKey.startsWith(QLatin1String("w:"))) {
    // Should several words share the key, the date and then the row id decide, so repeated calls
    // on unchanged data return the same one.
    const store::Ref<Word> word = context.first(store::Fetch<Word>()
                                                    .where(&Word::lemmaKey, Op::Equal, key)
                                                    .orderBy(&Word::lastCapturedAt, Order::Descending)
                                                    .orderBy(&Word::persistentId, Order::Descending));
    if (word) return Saved::word(word);
  } else if (savedKey.startsWith(QLatin1String("s:"))) {
    const store::Ref<SavedSentence> sentence =
        context.first(store::Fetch<SavedSentence>()
                          .where(&SavedSentence::key, Op::Equal, key)
                          .orderBy(&SavedSentence::createdAt, Order::Descending)
                          .orderBy(&SavedSentence::persistentId, Order::Descending));
    if (sentence) return Saved::sentence(sentence);
  }
  return std::nullopt;
}

std::optional<Saved> savedAnswering(store::Context& context, const QString& lookupKey) {
  std::optional<Saved> best;
  for (const auto& word : context.fetch(store::Fetch<Word>().where(&Word::lemmaKey, Op::Equal, lookupKey))) {
    keepNewer(best, Saved::word(word));
  }
  // Captures are matched by their own rawKey, which finds a word whose lemmaKey differs from the
  // looked-up text. A capture that has no word is passed over.
  for (const auto& capture : context.fetch(store::Fetch<Capture>().where(&Capture::rawKey, Op::Equal, lookupKey))) {
    if (const store::Ref<Word> word = capture->word.get()) keepNewer(best, Saved::word(word));
  }
  for (const auto& sentence :
       context.fetch(store::Fetch<SavedSentence>().where(&SavedSentence::key, Op::Equal, lookupKey))) {
    keepNewer(best, Saved::sentence(sentence));
  }
  return best;
}

store::Ref<Lookup> newestLookup(store::Context& context, const QSet<QString>& keys) {
  // Without keys there is nothing to match, and null comes back without a query.
  if (keys.isEmpty()) return nullptr;
  std::vector<store::Value> values;
  values.reserve(size_t(keys.size()));
  for (const QString& key : keys) values.emplace_back(key);
  return context.first(store::Fetch<Lookup>()
                           .whereIn(&Lookup::key, std::move(values))
                           .orderBy(&Lookup::lastAt, Order::Descending)
                           .orderBy(&Lookup::persistentId, Order::Descending));
}

ItemDetail itemDetail(store::Context& context, const std::optional<LibrarySelection>& selection) {
  ItemDetail detail;
  if (!selection) return detail;
  switch (selection->kind) {
    case LibrarySelection::Kind::Saved:
      if (std::optional<Saved> saved = savedItem(context, selection->key)) {
        detail.page = ItemDetail::Page::Saved;
        // The lookup keys must be read before the next line moves `saved` away. The item's whole
        // key set is searched, and the newest lookup under any of them is attached.
        detail.lookup = newestLookup(context, saved->lookupKeys());
        detail.saved = std::move(saved);
      }
      return detail;
    case LibrarySelection::Kind::Lookup:
      // A looked-up text that has since been saved opens as the saved item.
      if (std::optional<Saved> saved = savedAnswering(context, selection->key)) {
        detail.page = ItemDetail::Page::Saved;
        // Only the selected key is searched here, so the lookup attached belongs to the text that
        // was picked, even if the saved item has a newer one under another key.
        detail.lookup = newestLookup(context, {selection->key});
        detail.saved = std::move(saved);
      } else if (store::Ref<Lookup> lookup = newestLookup(context, {selection->key})) {
        detail.page = ItemDetail::Page::Lookup;
        detail.lookup = std::move(lookup);
      }
      // When neither a saved item nor a lookup was found, the detail goes back as it was
      // constructed.
      return detail;
  }
  return detail;
}

bool isListed(store::Context& context, const std::optional<LibrarySelection>& selection) {
  if (!selection) return false;
  switch (selection->kind) {
    case LibrarySelection::Kind::Saved: return savedItem(context, selection->key).has_value();
    case LibrarySelection::Kind::Lookup:
      // Only lookup rows count: a text that savedAnswering() could still open as a saved item is
      // unlisted once no lookup has its key.
      return context.count(store::Fetch<Lookup>().where(&Lookup::key, Op::Equal, selection->key)) > 0;
  }
  return false;
}

std::optional<LibrarySelection> settledSelection(const std::optional<LibrarySelection>& current, bool currentListed,
                                                 const std::optional<LibrarySelection>& first) {
  // A current selection that is still listed stays, wherever it stands in the list. Otherwise
  // `first` takes over, and when that is empty the result is no selection.
  if (current && currentListed) return current;
  return first;
}

}  // namespace dravin
