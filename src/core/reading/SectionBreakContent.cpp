/*
 * Chooses the words, figures and buttons of the panel at a section's end from the given facts
 * alone. The place in the reading picks the headline: a section with more to follow, the end of a
 * part, or the end of the whole. The buttons depend also on whether the next part can be made
 * here.
 */
#include "core/reading/SectionBreakContent.h"

namespace dravin {

namespace {

const QString kDot = QStringLiteral(" \u00B7 ");

// Offered in every situation, and primary only where it is the sole button. It needs no network,
// so it stays enabled offline.
SectionBreakContent::Button reflectButton(bool primary, const QString& subtitle) {
  return {.title = QStringLiteral("Make it yours"),
          .subtitle = subtitle,
          .symbol = QStringLiteral("pencil"),
          .primary = primary,
          .needsNetwork = false,
          .action = SectionBreakContent::Action::Reflect};
}

}  // namespace

SectionBreakContent SectionBreakContent::of(const Facts& facts) {
  SectionBreakContent out;
  // The index is zero-based: in a reading of 3 sections, index 2 gives 3 >= 3 and is the last.
  const bool last = facts.index + 1 >= facts.sections;
  // A next part counts only at the last section, so a set `part` implies `last` in all the
  // branches below.
  const std::optional<ReadingNextPart> part = last ? facts.nextPart : std::nullopt;
  // `n` is the part to come, so the one just finished is `n - 1`. With index 3 and count 5 the
  // panel says "That's Part 2." and "Part 2 of 5", and its button "Continue to Part 3". Without a
  // part the zeros are not shown.
  const int n = part ? part->index : 0;
  const int m = part ? part->count : 0;

  if (!last) {
    out.art = QStringLiteral("V2DinoBookmark");
    out.headline = QStringLiteral("Nice work.");
    out.subline = QStringLiteral("You finished Section %1").arg(facts.index + 1);
  } else if (part) {
    out.art = QStringLiteral("V2DinoBookmark");
    out.headline = QStringLiteral("That's Part %1.").arg(n - 1);
    out.subline = QStringLiteral("Part %1 of %2").arg(n - 1).arg(m) + kDot + facts.title;
  } else {
    out.art = QStringLiteral("V2DinoCheer");
    out.headline = QStringLiteral("That's the whole thing.");
    out.subline = QStringLiteral("You finished ") + facts.title;
  }

  // The last section sums up the whole reading, the others only themselves.
  const int minutes = last ? facts.totalMinutes : facts.sectionMinutes;
  out.figures = {
      {QStringLiteral("clock"), QStringLiteral("%1 min read").arg(minutes)},
      {QStringLiteral("bookmark"), facts.saved == 1 ? QStringLiteral("1 saved") : QStringLiteral("%1 saved").arg(facts.saved)},
      {QStringLiteral("bubble.left"), facts.asked == 1 ? QStringLiteral("1 question asked")
                                                       : QStringLiteral("%1 questions asked").arg(facts.asked)},
  };

  if (part && part->available) {
    out.buttons = {
        Button{.title = QStringLiteral("Continue to Part %1").arg(n),
               .subtitle = QStringLiteral("Part %1 of %2").arg(n).arg(m) + kDot + QStringLiteral("written at your level"),
               .symbol = QStringLiteral("arrow.right"),
               .primary = true,
               .needsNetwork = true,
               .action = Action::ContinueToPart},
        reflectButton(false, QStringLiteral("1 min reflection")),
    };
    out.last = QStringLiteral("Not now");
  } else if (!last) {
    out.buttons = {
        Button{.title = QStringLiteral("Continue Reading"),
               .subtitle = QStringLiteral("Next section") + kDot + QStringLiteral("~%1 min").arg(facts.nextSectionMinutes),
               .symbol = QStringLiteral("arrow.right"),
               .primary = true,
               .needsNetwork = false,
               .action = Action::ContinueReading},
        reflectButton(false, QStringLiteral("1 min reflection")),
    };
    out.last = QStringLiteral("Not now");
  } else {
    // Reached at the end of the whole, and also when a next part exists but isn't available; only
    // the second gets the note.
    out.buttons = {reflectButton(true, QStringLiteral("Write what stayed with you") + kDot + QStringLiteral("1 min"))};
    if (part) out.note = QStringLiteral("Part %1 can be made on the device you added this on.").arg(n);
    out.last = QStringLiteral("Done");
  }
  return out;
}

}  // namespace dravin
