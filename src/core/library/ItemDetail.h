#pragma once

#include <QString>

#include <optional>

#include "core/notebook/Lookup.h"
#include "core/notebook/Saved.h"
#include "platform/store/Context.h"

namespace dravin {

// What the main window's list pages have selected: a saved word or sentence
// by its `Saved` key ("w:" and the lower-cased lemma, "s:" and the
// sentence's key), or a looked-up text by its `Lookup` key.
struct LibrarySelection {
  enum class Kind { Saved, Lookup };
  Kind kind = Kind::Saved;
  QString key;

  static LibrarySelection saved(const QString& key) { return LibrarySelection{Kind::Saved, key}; }
  static LibrarySelection lookup(const QString& key) { return LibrarySelection{Kind::Lookup, key}; }
  bool operator==(const LibrarySelection&) const = default;
};

// Which page the detail pane shows for a selection.
struct ItemDetail {
  enum class Page { Placeholder, Saved, Lookup };
  Page page = Page::Placeholder;
  std::optional<Saved> saved;    // Saved
  store::Ref<Lookup> lookup;     // Saved: the item's own lookup record, when there is one; Lookup: the text's
};

// The order of the Saved page: the later date first, a word before a
// sentence of the same date, then the later row first.
bool savedBefore(const Saved& a, const Saved& b);

// The saved item a `Saved` key names (the newest, should two words share a
// lower-cased lemma); none when nothing answers to it.
std::optional<Saved> savedItem(store::Context& context, const QString& savedKey);
// The newest saved item whose lookup keys hold `lookupKey`: a word by its
// lemma or the text of a capture, a sentence by its key.
std::optional<Saved> savedAnswering(store::Context& context, const QString& lookupKey);
// The last looked-up of the lookup records of these keys.
store::Ref<Lookup> newestLookup(store::Context& context, const QSet<QString>& keys);

// The detail of a selection: a saved item (with its lookup record) for a
// saved key or for a looked-up text that has since been saved, else the
// lookup's own page, else the placeholder. Indexed queries only.
ItemDetail itemDetail(store::Context& context, const std::optional<LibrarySelection>& selection);
// Whether a selection still names something in the notebook (not only on
// the page shown: any saved item, any lookup).
bool isListed(store::Context& context, const std::optional<LibrarySelection>& selection);

// The selection a list page settles on when it is shown or its first row
// changes: the current one while it names something, else the page's first.
std::optional<LibrarySelection> settledSelection(const std::optional<LibrarySelection>& current, bool currentListed,
                                                 const std::optional<LibrarySelection>& first);

}  // namespace dravin
