/*
 * Decides what Home shows and what its add field sends, in functions that keep no state between
 * calls. submit() sorts the typed text in steps: web links first, then hosts without a scheme, and
 * plain text for whatever is left, with the URL helpers above it answering the tests. The rest
 * turn a practice queue, a stored reading, a streak, a shortcut or a page width into a state, a
 * number or display text.
 */
#include "core/library/HomeRules.h"

#include <QRegularExpression>

#include <cmath>

#include "core/capture/Shortcut.h"
#include "core/library/DateWords.h"
#include "core/notebook/StoredReading.h"
#include "core/reading/ReadingSeries.h"
#include "core/review/TodayQueue.h"

namespace dravin::HomeRules {

namespace {

bool startsWithWebScheme(const QString& text) {
  return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
         text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

bool hasSpace(const QString& text) {
  for (const QChar c : text) {
    if (c.isSpace()) return true;
  }
  return false;
}

// A host name: labels of letters, digits and hyphens joined by dots, at
// least two labels, none empty, none starting or ending with a hyphen, and
// an optional port.
bool isHost(const QString& host) {
  QString name = host;
  const qsizetype colon = name.indexOf(QLatin1Char(':'));
  if (colon >= 0) {
    const QString port = name.mid(colon + 1);
    if (port.isEmpty() || port.size() > 5) return false;
    for (const QChar c : port) {
      if (!c.isDigit()) return false;
    }
    name.truncate(colon);
  }
  const QStringList labels = name.split(QLatin1Char('.'));
  // One label alone is no host: "localhost:8080" loses its port above, leaves "localhost" and is
  // refused.
  if (labels.size() < 2) return false;
  for (const QString& label : labels) {
    if (label.isEmpty() || label.startsWith(QLatin1Char('-')) || label.endsWith(QLatin1Char('-'))) return false;
    for (const QChar c : label) {
      if (!c.isLetterOrNumber() && c != QLatin1Char('-')) return false;
    }
  }
  return true;
}

}  // namespace

bool hasScheme(const QString& text) {
  // RFC 3986: a letter, then letters, digits, "+", "-" or ".", then ":".
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(.?)"));
  const QRegularExpressionMatch m = scheme.match(text);
  if (!m.hasMatch()) return false;
  // "example.com:8080/x" is a host and its port, not a scheme.
  const QString after = m.captured(1);
  // Nothing after the colon still counts as a scheme, so "note:" has one.
  return after.isEmpty() || !after.front().isDigit();
}

bool looksLikeHostWithPath(const QString& text) {
  if (text.isEmpty() || hasSpace(text)) return false;
  const qsizetype slash = text.indexOf(QLatin1Char('/'));
  // A slash is required, and not in first place: "example.com" alone and "/path" are both refused.
  if (slash <= 0) return false;
  return isHost(text.left(slash));
}

std::optional<NewReadingRequest> submit(const QString& field) {
  const QString text = field.trimmed();
  if (text.isEmpty()) return std::nullopt;
  // Tested before hasScheme(), which matches these links too and would send them on as plain text.
  if (startsWithWebScheme(text)) return NewReadingRequest::forLink(text, false);
  if (!hasScheme(text)) {
    const bool www = text.startsWith(QLatin1String("www."), Qt::CaseInsensitive) && !hasSpace(text) &&
                     isHost(text.section(QLatin1Char('/'), 0, 0));
    if (www || looksLikeHostWithPath(text)) return NewReadingRequest::forLink(QStringLiteral("https://") + text, false);
  }
  return NewReadingRequest{.kind = NewReadingRequest::Kind::Text, .link = {}, .start = false, .text = text, .file = {}};
}

PracticeState practiceState(bool practisedToday, const TodayQueue& queue) {
  if (practisedToday) return PracticeState::Done;
  if (queue.isEmpty()) return PracticeState::CaughtUp;
  return PracticeState::Ready;
}

int practiceMinutes(const TodayQueue& queue) {
  // In 120ths of a minute, so that the sum is exact: a recall item 9
  // (4.5 s), a translate or listen item 60, any other 120.
  const qint64 recall = queue.count(ReviewFamily::Recall);
  const qint64 halves = queue.count(ReviewFamily::Translate) + queue.count(ReviewFamily::Listen);
  // Whatever belongs to none of the three families above costs a full minute, without having to be
  // listed here.
  const qint64 others = qint64(queue.items.size()) - recall - halves;
  const qint64 units = recall * 9 + halves * 60 + others * 120;
  // Adding 119 rounds up: ten recall items, one translate item and one of another family give 90 +
  // 60 + 120 = 270 units, and (270 + 119) / 120 is 3 minutes.
  const qint64 minutes = (units + 119) / 120;
  // An empty queue comes to 0 minutes and is lifted to 1 here.
  return int(std::max<qint64>(1, minutes));
}

QString aboutMinutes(int minutes) { return QStringLiteral("About %1 min").arg(minutes); }

QString readyCount(qsizetype items) {
  return items == 1 ? QStringLiteral("1 ready") : QStringLiteral("%1 ready").arg(items);
}

QString caughtUpLine(bool hasWords, const std::optional<QDateTime>& nextDue, const DateWords& dates) {
  // Without words the due date is not looked at, even if one is given.
  if (!hasWords) return QStringLiteral("Words you save and sections you finish come back here.");
  if (!nextDue) return QStringLiteral("Words you saved today come back tomorrow.");
  return QStringLiteral("Next practice ") + dates.format(*nextDue, DateWords::Fields::MonthDay);
}

QString streakText(int days) {
  return days == 1 ? QStringLiteral("1 day streak") : QStringLiteral("%1 day streak").arg(days);
}

QString streakAccessibleName(int days) { return QStringLiteral("%1-day streak").arg(days); }

QString progressLabel(const StoredReading& reading) {
  if (!reading.isFinished()) return QStringLiteral("%1 min left").arg(minutesLeft(reading));
  // Reached only by a finished reading, so an unfinished part shows its minutes and not the part
  // after it. With partIndex 2 this reads "Part 3 next".
  if (hasNextPart(reading)) return QStringLiteral("Part %1 next").arg(reading.partIndex + 1);
  return QStringLiteral("Finished");
}

QString originChip(const StoredReading& reading) {
  // Either piece can be absent; with neither, the join gives an empty string and no lone
  // separator.
  QStringList pieces;
  if (!reading.origin.isEmpty()) pieces << reading.origin;
  if (isPart(reading)) pieces << QStringLiteral("Part %1 of %2").arg(reading.partIndex).arg(reading.partCount);
  return pieces.join(QStringLiteral(" \u00B7 "));
}

QString originSymbol(const QString& kindRaw) {
  if (kindRaw == QLatin1String("video")) return QStringLiteral("play.rectangle.fill");
  if (kindRaw == QLatin1String("document")) return QStringLiteral("doc.text");
  return QStringLiteral("newspaper");
}

QString continueAccessibleName(const StoredReading& reading) {
  return QStringLiteral("%1, %2 minutes left").arg(reading.title).arg(minutesLeft(reading));
}

QString shortcutStepTitle(const Shortcut& shortcut) {
  // The standard shortcut is a combination pressed twice, which is spelled out here and not taken
  // from `display`.
  if (shortcut == Shortcut::standard()) return QStringLiteral("Press Ctrl+C twice on any word");
  return QStringLiteral("Press ") + shortcut.display + QStringLiteral(" on any word");
}

// The narrowest page with two columns is 772 wide, since 772 - 72 is 700. An infinite width would
// pass that comparison, so the finite test has to stop it.
bool columnsSideBySide(qreal pageWidth) {
  // A width that is no number stacks them.
  return std::isfinite(pageWidth) && pageWidth - 72 >= 700;
}

}  // namespace dravin::HomeRules
