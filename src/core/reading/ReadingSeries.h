#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <vector>

#include "core/notebook/StoredReading.h"
#include "core/reading/ReadingPart.h"
#include "core/reading/SourceRequest.h"
#include "platform/store/Record.h"

namespace dravin {

class HeldSource;

// The reading is one part of a series: at least two parts and a series id.
bool isPart(const StoredReading& reading);
// A part that is not the series' last.
bool hasNextPart(const StoredReading& reading);
// Whole minutes left to read: 0 when finished or without sections;
// otherwise the later sections' minutes (each at least 1) and the unread
// share of the current section's, rounded up; at least 1.
int minutesLeft(const StoredReading& reading);

// The list in the same order with each series shown once, where its first
// member stands, by its member with the highest part index (the first met
// among equals); every other reading stays as it is.
std::vector<store::Ref<StoredReading>> collapsingParts(const std::vector<store::Ref<StoredReading>>& readings);

// The next part can be made on this computer: there is one, and the
// series' text is held here.
bool canMakeNextPart(const StoredReading& reading, const HeldSource& held);

struct NextPart {
  SourceRequest request;
  ReadingPart part;
};
// What the next part is made from: its text cut from the held source the
// way the first part's was, as a document of the reading's file type or as
// text, under the reading's title. None without a next part or its text.
std::optional<NextPart> nextPartRequest(const StoredReading& reading, const HeldSource& held);

// The colour of a cover without a picture: one of six, by the sum of the
// title's code points, so a reading keeps its colour.
namespace CoverTint {
enum class Tint { Forest, Purple, Blue, Green, Flame, Progress };
inline constexpr int kCount = 6;
Tint of(const QString& title);
}  // namespace CoverTint

}  // namespace dravin
