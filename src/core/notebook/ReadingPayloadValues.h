#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/notebook/StoredCaption.h"

namespace dravin {

// The values of one finished reading as the reading service hands them over;
// a new stored reading is made from them.
struct ReadingPayloadValues {
  struct Section {
    QString heading;  // possibly empty, never absent
    int minutes = 0;
    QStringList paragraphs;
  };

  QString title;
  QString kind;
  QString origin;
  int minutes = 0;
  QList<Section> sections;
  std::optional<QString> targetLevel;
  std::optional<QString> level;
  bool exploration = false;
  std::optional<QString> sourceLevel;
  std::optional<QString> topic;
  std::optional<QString> videoID;
  QList<StoredCaption> captions;
  bool captionsManual = false;
  std::optional<QString> language;
  std::optional<QString> seriesID;
  int partIndex = 0;
  int partCount = 0;
};

}  // namespace dravin
