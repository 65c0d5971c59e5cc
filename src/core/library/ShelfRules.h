#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "platform/store/Record.h"

namespace dravin {

class StoredReading;
class Word;

// The readings shelf's rules, apart from its widgets.
namespace ShelfRules {

// The shelf split in two, each in the shelf's order: what still has
// something to read (unfinished, or a part with a next part to come) and
// what is finished.
struct Split {
  std::vector<store::Ref<StoredReading>> inProgress;
  std::vector<store::Ref<StoredReading>> finished;
};
Split split(const std::vector<store::Ref<StoredReading>>& shelf);

// Whether a row still has something to read: its bar shows its progress
// and its state is in soft ink, else a full bar and green.
bool isOpen(const StoredReading& reading);

// How many saved words were captured in the reading or, for a reading of
// a series, in any stored part of it (`readings` holds every stored one);
// a word counts once.
int savedCount(const StoredReading& reading, const std::vector<store::Ref<StoredReading>>& readings,
               const std::vector<store::Ref<Word>>& words);

// A row's second line: the origin and, for a part, "Part 2 of 3", joined by
// " · "; none when neither is there.
std::optional<QString> sourceLine(const StoredReading& reading);
// A row's state: "Part 3 next", "Finished" or "7 min left".
QString state(const StoredReading& reading);
// The saved count's tooltip: "1 word saved here", "7 words saved here".
QString savedTooltip(int count);

QString subtitle(bool empty);
QString emptyTitle();
QString emptyText();

// The grid's columns: as many of at least 340 px, 16 apart, as the width
// holds, at least 1 and at most 2.
int columns(int width);

}  // namespace ShelfRules

}  // namespace dravin
