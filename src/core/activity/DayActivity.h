#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

#include "core/notebook/Lookup.h"
#include "core/notebook/StoredReading.h"
#include "core/source/Source.h"
#include "core/time/Calendar.h"
#include "platform/store/Context.h"

namespace dravin {

// Today's lookups from one page, file or window, newest first.
struct LookupGroup {
  QString key;    // Source::groupKey, "-" for a lookup without a readable source
  QString title;  // the first lookup's long source title, "Somewhere" without one
  std::optional<Source> source;  // the first lookup's
  std::vector<store::Ref<Lookup>> items;
};

// What the tray panel shows of the learner's recent activity, read from the
// notebook in a few counting and limited queries: today's lookups are never
// all read, nor is every word, capture or sentence walked.
struct DayActivity {
  // Only this many of today's lookups are listed; the rest are counted.
  static constexpr qint64 kListed = 8;

  qint64 todayCount = 0;            // lookups last made today
  std::vector<LookupGroup> groups;  // of the newest kListed of them
  // The keys among the listed lookups' that a saved word (its lemma or the
  // text of one of its captures) or a saved sentence answers to.
  QSet<QString> savedKeys;
  qint64 weekLookedUp = 0;  // lookups made since the same time 7 days ago
  qint64 weekSaved = 0;     // words first captured and sentences saved since then

  qint64 overflow() const { return todayCount > kListed ? todayCount - kListed : 0; }
  bool isSaved(const Lookup& lookup) const { return savedKeys.contains(lookup.key); }

  // Reads the figures at `now` in `calendar`'s days.
  static DayActivity read(store::Context& context, const QDateTime& now, const Calendar& calendar);
};

// Groups lookups (newest first) by where they were read, in the order each
// source first appears.
std::vector<LookupGroup> groupLookups(const std::vector<store::Ref<Lookup>>& lookups);

// "This week · 12 looked up · 3 saved".
QString weekLine(qint64 lookedUp, qint64 saved);

// The link in copied text: the text trimmed of white space and line breaks
// when it is an http or https address (either in any case) with a host;
// none for anything else.
std::optional<QUrl> copiedLink(const QString& text);

// The reading to continue: the most recently opened one not finished.
store::Ref<StoredReading> readingToContinue(store::Context& context);

// The main window's pages the panel and the developer switches lead to, and
// what may be selected there.
enum class LibraryPage { Home, Profile, Review, Saved, Readings, Source };

struct LibraryPlace {
  LibraryPage section = LibraryPage::Home;
  QString sourceName;  // the source page's short source name, for Source
  // The selection: a lookup's key or a saved item's key ("w:apple").
  enum class Selected { Nothing, Lookup, Saved };
  Selected selected = Selected::Nothing;
  QString key;

  bool operator==(const LibraryPlace&) const = default;
};

// Where a click on a lookup of the panel leads: the saved page when the text
// is saved, else the page of its source, else the saved page too (the main
// window shows a selected lookup's detail beside any page).
LibraryPlace lookupPlace(const Lookup& lookup, bool saved);

// A developer page name: "home", "profile", "review" or "saved"; anything
// else is the readings page.
LibraryPage sectionNamed(const QString& name);

}  // namespace dravin
