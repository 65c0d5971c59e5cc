/*
 * Keeps the library's rows in memory, reads them from the store and narrows them by the search
 * key. A save or a changed shortcut only leaves notes (row ids and flags) and starts a timer;
 * refresh() then updates the rows from those notes, clears them, filters again and emits the
 * signals. The shown lists hold pointers into the row vectors, so a filter has to run again after
 * its vector changes and before its shown list is read.
 */
#include "app/library/LibraryModel.h"

#include "core/capture/Shortcut.h"
#include "core/library/LibraryTexts.h"
#include "core/library/SavedKeys.h"
#include "core/notebook/Capture.h"
#include "core/notebook/Lookup.h"
#include "core/notebook/SavedSentence.h"
#include "core/notebook/Word.h"
#include "core/notebookstore/Store.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/logging/Log.h"

namespace dravin {

LibraryModel::LibraryModel(Store& store, const Defaults& defaults, Now now, Calendar calendar, QObject* parent)
    : QObject(parent),
      store_(store),
      defaults_(defaults),
      now_(std::move(now)),
      dates_(std::move(calendar)),
      shortcutPhrase_(Shortcut::current(defaults).phrase()) {
  // An interval of 0 fires once control is back in the event loop, and a single shot fires once,
  // so three saves made in one turn lead to one refresh.
  refresh_.setSingleShot(true);
  refresh_.setInterval(0);
  connect(&refresh_, &QTimer::timeout, this, &LibraryModel::refresh);
  connect(&store_.context(), &store::Context::recordsSaved, this, &LibraryModel::noteSaved);
  connect(&defaults_, &Defaults::changed, this, &LibraryModel::noteDefault);

  // The first rows are read in full, since the notes taken later only tell of changes.
  // filterSaved() comes last because it takes pointers into saved_ and revisits_. No place is set
  // yet, so there are no place rows to read.
  store::Context& context = store_.context();
  saved_ = readSavedRows(context);
  revisits_ = readRevisits(context);
  places_ = readPlaces(context);
  filterSaved();
}

// searchChanged follows each change of the text, but the lists are filtered again only when the
// key made from it differs. searchKey_ is set before the signal, so a listener that calls
// searching() gets the new answer.
void LibraryModel::setSearch(const QString& text) {
  if (text == search_) return;
  search_ = text;
  const QString key = LibraryTexts::searchKey(text);
  const bool narrowed = key != searchKey_;
  searchKey_ = key;
  emit searchChanged();
  if (!narrowed) return;
  filterSaved();
  filterPlace();
  emit savedChanged();
  if (place_) emit placeChanged();
}

std::vector<const LookupRow*> LibraryModel::revisitsShown() const { return revisitsShown_; }

QString LibraryModel::savedSubtitle() const {
  return LibraryTexts::savedSubtitle(qsizetype(savedShown_.size()), searching());
}

std::optional<LibrarySelection> LibraryModel::savedFirst() const {
  if (savedShown_.empty()) return std::nullopt;
  return LibrarySelection::saved(savedShown_.front()->key);
}

void LibraryModel::setPlace(const std::optional<QString>& name) {
  if (name == place_) return;
  place_ = name;
  readPlace();
  emit placeChanged();
}

QString LibraryModel::placeSubtitle() const { return LibraryTexts::placeSubtitle(qsizetype(placeShown_.size())); }

std::optional<LibrarySelection> LibraryModel::placeFirst() const {
  if (placeShown_.empty()) return std::nullopt;
  return LibrarySelection::lookup(placeShown_.front()->key);
}

// A miss asks savedAmong() once for the whole set from keys() plus the key itself and remembers
// each answer, the noes too: 20 rows drawn cost one call, not 20. keys may be an empty function
// and is not called on a hit.
bool LibraryModel::isSaved(const QString& lookupKey, const std::function<QSet<QString>()>& keys) const {
  if (const auto it = savedKeys_.constFind(lookupKey); it != savedKeys_.constEnd()) return *it;
  QSet<QString> asked = keys ? keys() : QSet<QString>{};
  asked.insert(lookupKey);
  const QSet<QString> saved = savedAmong(store_.context(), asked);
  for (const QString& key : asked) savedKeys_.insert(key, saved.contains(key));
  return saved.contains(lookupKey);
}

ItemDetail LibraryModel::detail(const std::optional<LibrarySelection>& selection) {
  return itemDetail(store_.context(), selection);
}

bool LibraryModel::isListed(const std::optional<LibrarySelection>& selection) {
  return dravin::isListed(store_.context(), selection);
}

void LibraryModel::save(const QString& text, const std::optional<QString>& translation,
                        const std::optional<Source>& source) {
  store_.save(text, translation, source, std::nullopt, std::nullopt);
}

void LibraryModel::deleteSentence(const store::Ref<SavedSentence>& sentence) {
  if (!sentence || sentence->isDeleted()) return;
  store::Context& context = store_.context();
  context.remove(sentence);
  // Saved sentences live on this computer only: no tombstone, no sync.
  if (!context.save()) qCWarning(lcApp, "library: the sentence's deletion was not saved");
}

void LibraryModel::noteSaved(const store::SavedRecords& records) {
  // Only row ids are kept: the records are read again on the next turn,
  // after whatever else this turn changes.
  const auto note = [&records](QSet<qint64>& ids, std::vector<qint64> written, std::vector<qint64> deleted) {
    // Written and deleted ids go into the same set, so the returned flag is the only trace of a
    // deletion.
    for (qint64 id : written) ids.insert(id);
    for (qint64 id : deleted) ids.insert(id);
    return !deleted.empty();
  };
  if (note(words_, records.writtenIds<Word>(), records.deleted<Word>())) savedDeleted_ = true;
  if (note(sentences_, records.writtenIds<SavedSentence>(), records.deleted<SavedSentence>())) savedDeleted_ = true;
  // The result is dropped on purpose: for lookups the ids alone are handed on to refreshRevisits()
  // and refreshPlaceRows().
  note(lookups_, records.writtenIds<Lookup>(), records.deleted<Lookup>());
  if (records.touches(std::type_index(typeid(Capture)))) {
    capturesChanged_ = true;
    if (!records.deleted<Capture>().empty()) savedDeleted_ = true;
  }
  // Told only after a save that wrote something: the detail pane looks again
  // whatever the table.
  anyChanged_ = true;
  if (!refresh_.isActive()) refresh_.start();
}

void LibraryModel::noteDefault(const QString& key) {
  // The shortcut recorder writes the key as it records; the notes follow
  // once the turn is over.
  if (key != DefaultsKeys::shortcut.name) return;
  shortcutChanged_ = true;
  if (!refresh_.isActive()) refresh_.start();
}

void LibraryModel::refresh() {
  // A direct call cancels the pending turn, so the same notes do not start a second refresh.
  refresh_.stop();
  if (shortcutChanged_) {
    shortcutChanged_ = false;
    QString phrase = Shortcut::current(defaults_).phrase();
    if (phrase != shortcutPhrase_) {
      shortcutPhrase_ = std::move(phrase);
      emit shortcutChanged();
    }
  }
  store::Context& context = store_.context();
  const bool savedRows = !words_.isEmpty() || !sentences_.isEmpty();
  const bool savedKeys = savedRows || capturesChanged_;
  const bool lookups = !lookups_.isEmpty();
  if (savedRows) refreshSavedRows(saved_, context, words_, sentences_);
  // A capture changed alone, or something saved went: its texts are not
  // known, so the revisits are read again; otherwise only what was written
  // is looked at.
  if (savedDeleted_ || (capturesChanged_ && words_.isEmpty())) {
    revisits_ = readRevisits(context);
  } else if (lookups || savedKeys) {
    // lookupKeysOf() works from the noted ids, so this has to run before the sets are cleared
    // below.
    refreshRevisits(revisits_, context, lookups_, lookupKeysOf(context, words_, sentences_));
  }
  if (lookups) {
    std::vector<Place> places = readPlaces(context);
    // The places are read anew after any change to the lookups, but the sidebar is told only when
    // the result differs from what it has.
    if (places != places_) {
      places_ = std::move(places);
      emit placesChanged();
    }
    if (place_) refreshPlaceRows(placeRows_, context, *place_, lookups_);
  }
  // Emptied before placeChanged goes out, or isSaved() would answer the redraw from old entries.
  if (savedKeys) savedKeys_.clear();
  words_.clear();
  sentences_.clear();
  lookups_.clear();
  capturesChanged_ = false;
  savedDeleted_ = false;
  // The flag moves to a local and the notes are emptied before the signals below, so a save made
  // by one of their listeners is kept for another refresh.
  const bool any = anyChanged_;
  anyChanged_ = false;

  if (savedRows || savedKeys || lookups) {
    filterSaved();
    emit savedChanged();
  }
  // A saved word, sentence or capture counts here too, though the place's lookups are the same:
  // their saved dots may differ.
  if (place_ && (lookups || savedKeys)) {
    filterPlace();
    emit placeChanged();
  }
  if (any) emit notebookChanged();
}

void LibraryModel::filterSaved() {
  savedShown_ = filterRows(saved_, searchKey_);
  revisitsShown_.clear();
  for (const LookupRow& row : revisits_) {
    // The limit counts matches, not rows looked at, so a search can bring up a revisit from far
    // down the list.
    if (qsizetype(revisitsShown_.size()) == kRevisitsShown) break;
    if (row.matches(searchKey_)) revisitsShown_.push_back(&row);
  }
}

void LibraryModel::readPlace() {
  // With no place set both place lists end up empty, and filterPlace() runs in either case so that
  // no pointer to a cleared row is left in placeShown_.
  placeRows_.clear();
  if (place_) placeRows_ = readPlaceRows(store_.context(), *place_);
  filterPlace();
}

void LibraryModel::filterPlace() {
  placeShown_.clear();
  placeShown_.reserve(placeRows_.size());
  for (const LookupRow& row : placeRows_) {
    if (row.matches(searchKey_)) placeShown_.push_back(&row);
  }
}

}  // namespace dravin
