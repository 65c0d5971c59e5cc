#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace dravin {

// The next part of a long source, seen from the last section of a part: its
// one-based number, the parts of the series, and whether it can be made on
// this computer.
struct ReadingNextPart {
  int index = 0;
  int count = 0;
  bool available = false;
  bool operator==(const ReadingNextPart&) const = default;
};

// What the panel at the end of a section shows, by its situation: the
// picture, the two lines, three figures, and the ways on (large buttons,
// the first the default; a note; the last text button).
struct SectionBreakContent {
  struct Facts {
    int index = 0;     // the finished section, 0-based
    int sections = 0;  // the reading's sections
    std::optional<ReadingNextPart> nextPart;
    QString title;
    int sectionMinutes = 0;      // the finished section's
    int nextSectionMinutes = 0;  // the section after it, when there is one
    int totalMinutes = 0;        // the reading's
    int saved = 0;
    int asked = 0;
  };

  enum class Action { ContinueToPart, ContinueReading, Reflect, Close };

  struct Figure {
    QString symbol;
    QString text;
    bool operator==(const Figure&) const = default;
  };

  struct Button {
    QString title;
    QString subtitle;
    QString symbol;
    bool primary = false;
    bool needsNetwork = false;  // disabled while offline
    Action action = Action::Close;
    bool operator==(const Button&) const = default;
  };

  QString art;  // "V2DinoCheer" or "V2DinoBookmark"
  QString headline;
  QString subline;
  QList<Figure> figures;
  QList<Button> buttons;
  std::optional<QString> note;
  QString last;  // "Not now" or "Done"; closes

  bool operator==(const SectionBreakContent&) const = default;

  static SectionBreakContent of(const Facts& facts);
};

}  // namespace dravin
