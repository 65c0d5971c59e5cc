#pragma once

#include <QString>

#include <vector>

#include "core/source/Source.h"
#include "platform/store/Context.h"

namespace dravin {

// One place the learner read in, as the main window's sidebar lists it:
// its short name (the key of its page), the source of its newest lookup
// (its badge) and how many lookup records were made there.
struct Place {
  QString name;
  Source source;
  qint64 count = 0;

  bool operator==(const Place&) const = default;
};

// At most `limit` places, the one with the newest lookup first: the order
// in which walking the lookups newest first (the later row first at equal
// times) meets each place. A lookup whose source is missing or does not
// read belongs to no place. Read in one grouped query over the index of
// places and times, and one indexed query per place listed.
std::vector<Place> readPlaces(store::Context& context, qsizetype limit = 12);

}  // namespace dravin
