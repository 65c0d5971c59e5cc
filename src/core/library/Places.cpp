/*
 * Ranks places by the time of their newest lookup, in two passes that keep the reading small. A
 * grouped tally gives each place its count and latest time; then just the leading candidates have
 * their newest lookup fetched, which supplies the source and the row id. A second sort by time and
 * row id settles the order before the list is cut to the limit.
 */
#include "core/library/Places.h"

#include <algorithm>
#include <limits>

#include "core/notebook/Lookup.h"

namespace dravin {

std::vector<Place> readPlaces(store::Context& context, qsizetype limit) {
  using store::Op;
  using store::Order;
  std::vector<store::Context::Tally> tallies = context.tally(
      store::Fetch<Lookup>().where(&Lookup::placeName, Op::IsNotNull), &Lookup::placeName, &Lookup::lastAt);
  const auto latest = [](const store::Context::Tally& t) {
    const auto* at = std::get_if<QDateTime>(&t.latest);
    // A tally holding no date sorts behind all dated ones.
    return at ? at->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
  };
  std::sort(tallies.begin(), tallies.end(), [&](const auto& a, const auto& b) { return latest(a) > latest(b); });
  if (limit < 0) limit = 0;
  // Places whose newest lookups share a time with the last one listed are
  // told apart by their rows.
  size_t candidates = std::min(tallies.size(), size_t(limit));
  // With limit 2 and latest times 9, 7, 7, 5 the count grows from 2 to 3, so both places at 7 are
  // compared by row before one is dropped. The first test keeps a limit of 0 from indexing before
  // the start.
  while (candidates > 0 && candidates < tallies.size() && latest(tallies[candidates]) == latest(tallies[candidates - 1])) {
    ++candidates;
  }

  struct Candidate {
    Place place;
    qint64 at = 0;
    qint64 row = 0;
  };
  std::vector<Candidate> found;
  found.reserve(candidates);
  for (size_t i = 0; i < candidates; ++i) {
    const auto* name = std::get_if<QString>(&tallies[i].value);
    if (name == nullptr) continue;
    // The second ordering picks the later row when two lookups share a time, as the sort below
    // does between places.
    const store::Ref<Lookup> newest = context.first(store::Fetch<Lookup>()
                                                        .where(&Lookup::placeName, Op::Equal, *name)
                                                        .orderBy(&Lookup::lastAt, Order::Descending)
                                                        .orderBy(&Lookup::persistentId, Order::Descending));
    if (!newest) continue;
    const std::optional<Source> source = newest->source();
    if (!source) continue;
    found.push_back(Candidate{Place{*name, *source, tallies[i].count}, newest->lastAt.toMSecsSinceEpoch(),
                              newest->persistentId()});
  }
  std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
    return a.at != b.at ? a.at > b.at : a.row > b.row;
  });
  std::vector<Place> places;
  for (const Candidate& c : found) {
    if (qsizetype(places.size()) == limit) break;
    places.push_back(c.place);
  }
  return places;
}

}  // namespace dravin
