#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "core/notebook/CEFRLevel.h"
#include "core/notebook/StoredCaption.h"

namespace dravin {

// The captioned audio of a video reading as practice sees it.
struct ListenMaterial {
  QString videoID;  // empty when the reading has none
  QList<StoredCaption> captions;  // in time order
  bool manual = false;            // written by people, not generated
  CEFRLevel level = CEFRLevel::B1;
  std::optional<QUuid> readingID;

  bool operator==(const ListenMaterial&) const = default;

  // The captions that start within a share of the video (fractions of its
  // length, clamped to 0…1): from inclusive, to exclusive.
  QList<StoredCaption> window(double from, double to) const;
  // At most three lines fit for writing down by ear: 4 to 14 words, no
  // bracketed sound label, at least a second long; whole sentences or lines
  // followed by a pause preferred; spread over the candidates.
  static QList<StoredCaption> dictationLines(const QList<StoredCaption>& captions);

  struct Clip {
    double start = 0;
    double end = 0;
    bool operator==(const Clip&) const = default;
  };
  // The time range to play for one line: from a tenth of a second before it
  // to just before the next caption starts, at least half a second long.
  Clip clip(const StoredCaption& line) const;
};

}  // namespace dravin
