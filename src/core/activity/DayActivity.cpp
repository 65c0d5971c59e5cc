/*
 * Turns stored lookups into the panel's figures, groups and navigation targets. The read method
 * builds one fetch for today, counts with it, then narrows it to the newest few and passes those
 * to groupLookups and to the search for saved keys. That search is bounded by the listed lookups'
 * keys, so its cost does not grow with the day's total. The remaining functions stand alone: they
 * keep no state and work only from their arguments.
 */
#include "core/activity/DayActivity.h"

#include <cmath>

#include "core/card/CardTexts.h"
#include "core/notebook/Capture.h"
#include "core/notebook/SavedSentence.h"
#include "core/notebook/Word.h"
#include "core/text/TextKey.h"

namespace dravin {

namespace {

// The day is half-open: a lookup at exactly the next day's start belongs to tomorrow. A bound the
// calendar cannot give is left out, which widens the fetch instead of emptying it.
store::Fetch<Lookup> lookupsOfToday(const QDateTime& now, const Calendar& calendar) {
  store::Fetch<Lookup> fetch;
  const std::optional<QDateTime> start = calendar.startOfDay(now);
  const std::optional<QDateTime> end = calendar.startOfDay(now, 1);
  if (start) fetch.where(&Lookup::lastAt, store::Op::GreaterOrEqual, store::Value{*start});
  if (end) fetch.where(&Lookup::lastAt, store::Op::Less, store::Value{*end});
  return fetch;
}

std::vector<store::Value> keyValues(const QSet<QString>& keys) {
  std::vector<store::Value> values;
  values.reserve(keys.size());
  for (const QString& key : keys) values.emplace_back(key);
  return values;
}

// The keys among `keys` that something saved answers to: looked up by the
// indexed key columns of words, captures and sentences.
QSet<QString> savedAmong(store::Context& context, const QSet<QString>& keys) {
  QSet<QString> saved;
  if (keys.isEmpty()) return saved;
  const std::vector<store::Value> values = keyValues(keys);
  for (const auto& word : context.fetch(store::Fetch<Word>().whereIn(&Word::lemmaKey, values))) {
    saved.insert(textKey(word->lemma));
  }
  for (const auto& capture : context.fetch(store::Fetch<Capture>().whereIn(&Capture::rawKey, values))) {
    // A capture without a word does not count as saved, even though its text matches.
    if (capture->word.get()) saved.insert(textKey(capture->rawText));
  }
  for (const auto& sentence : context.fetch(store::Fetch<SavedSentence>().whereIn(&SavedSentence::key, values))) {
    saved.insert(sentence->key);
  }
  // The word and capture keys are recomputed from their texts, so the intersection guarantees that
  // only keys that were asked for are returned.
  return saved & keys;
}

}  // namespace

DayActivity DayActivity::read(store::Context& context, const QDateTime& now, const Calendar& calendar) {
  DayActivity activity;
  store::Fetch<Lookup> today = lookupsOfToday(now, calendar);
  // Count before the limit goes onto this same fetch. With 11 lookups today, todayCount is 11,
  // eight are listed and overflow() gives 3.
  activity.todayCount = context.count(today);
  // The id breaks ties between equal times, so the cut at kListed picks the same lookups on each
  // read.
  today.orderBy(&Lookup::lastAt, store::Order::Descending)
      .orderBy(&Lookup::persistentId, store::Order::Descending)
      .limit(kListed);
  const std::vector<store::Ref<Lookup>> listed = context.fetch(today);
  activity.groups = groupLookups(listed);

  QSet<QString> keys;
  for (const auto& lookup : listed) keys.insert(lookup->key);
  activity.savedKeys = savedAmong(context, keys);

  // A rolling week from this time of day, not from midnight. If the calendar cannot subtract the
  // days, the week shrinks to start at now.
  const QDateTime start = calendar.addingDays(-7, now).value_or(now);
  const store::Value since{start};
  using store::Op;
  activity.weekLookedUp = context.count(store::Fetch<Lookup>().where(&Lookup::lastAt, Op::GreaterOrEqual, since));
  activity.weekSaved =
      context.count(store::Fetch<Word>().where(&Word::firstCapturedAt, Op::GreaterOrEqual, since)) +
      context.count(store::Fetch<SavedSentence>().where(&SavedSentence::createdAt, Op::GreaterOrEqual, since));
  return activity;
}

std::vector<LookupGroup> groupLookups(const std::vector<store::Ref<Lookup>>& lookups) {
  std::vector<LookupGroup> groups;
  for (const auto& lookup : lookups) {
    const std::optional<Source> source = lookup->source();
    const QString key = source ? source->groupKey() : QStringLiteral("-");
    // Searches all groups, not just the last, so sources A, B, A give two groups: A with the first
    // and third lookup, then B. The linear scan stays cheap because read passes at most kListed
    // lookups.
    auto group = std::find_if(groups.begin(), groups.end(), [&](const LookupGroup& g) { return g.key == key; });
    if (group == groups.end()) {
      groups.push_back(LookupGroup{key, source ? source->longTitle() : QStringLiteral("Somewhere"), source, {}});
      group = std::prev(groups.end());
    }
    group->items.push_back(lookup);
  }
  return groups;
}

QString weekLine(qint64 lookedUp, qint64 saved) {
  return QStringLiteral("This week \u00B7 %1 looked up \u00B7 %2 saved").arg(lookedUp).arg(saved);
}

std::optional<QUrl> copiedLink(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  // Strict parsing keeps Qt from repairing malformed text, such as an address with a space inside,
  // into a valid link.
  const QUrl url(trimmed, QUrl::StrictMode);
  if (!CardTexts::opensAsLink(url)) return std::nullopt;
  return url;
}

store::Ref<StoredReading> readingToContinue(store::Context& context) {
  return context.first(store::Fetch<StoredReading>()
                           .where(&StoredReading::finishedAt, store::Op::IsNull)
                           .orderBy(&StoredReading::lastOpenedAt, store::Order::Descending)
                           .orderBy(&StoredReading::persistentId, store::Order::Descending));
}

LibraryPlace lookupPlace(const Lookup& lookup, bool saved) {
  LibraryPlace place;
  place.selected = LibraryPlace::Selected::Lookup;
  place.key = lookup.key;
  place.section = LibraryPage::Saved;
  // Saved is already set as the section, so it serves both this return and a lookup without a
  // source.
  if (saved) return place;
  if (const std::optional<Source> source = lookup.source()) {
    place.section = LibraryPage::Source;
    place.sourceName = source->shortName();
  }
  return place;
}

LibraryPage sectionNamed(const QString& name) {
  struct Named {
    const char* name;
    LibraryPage section;
  };
  static constexpr Named kPages[] = {{"home", LibraryPage::Home},
                                     {"profile", LibraryPage::Profile},
                                     {"review", LibraryPage::Review},
                                     {"saved", LibraryPage::Saved}};
  for (const Named& page : kPages) {
    // The comparison is exact and case-sensitive: "Home" falls through to the readings page, and
    // so does "source", which has no entry in the table.
    if (name == QLatin1String(page.name)) return page.section;
  }
  return LibraryPage::Readings;
}

}  // namespace dravin
