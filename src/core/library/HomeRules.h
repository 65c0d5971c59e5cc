#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

#include "core/reading/NewReadingRequest.h"

namespace dravin {

class DateWords;
class StoredReading;
struct Shortcut;
struct TodayQueue;

// What Home shows and sends, decided apart from its widgets.
namespace HomeRules {

// The add field's text as a new-reading request, or none when it trims to
// nothing. A link is a text that begins with "http://" or "https://" in any
// case (sent as it stands), or one without a scheme that reads as a host
// with a path, or a host after "www." (sent behind "https://"). Anything
// else, a text with another scheme ("mailto:", "ftp://") included, is
// pasted text: a link is never made of what is not a web address.
std::optional<NewReadingRequest> submit(const QString& field);

// Whether the text begins with a URI scheme ("mailto:", "ftp:"); a host
// with a port ("localhost:8080/x") has none.
bool hasScheme(const QString& text);
// Whether the text reads as a host name with a path: no white space, a
// name of letters, digits and hyphens with at least one dot, an optional
// port, then "/".
bool looksLikeHostWithPath(const QString& text);

// The practice card's three states: practised today beats the queue.
enum class PracticeState { Ready, Done, CaughtUp };
PracticeState practiceState(bool practisedToday, const TodayQueue& queue);
// The minutes today's queue takes: 4.5 s a recall item, half a minute a
// translate or listen item, a minute any other; rounded up, at least 1.
int practiceMinutes(const TodayQueue& queue);
// "About 3 min".
QString aboutMinutes(int minutes);
// "1 ready", "10 ready".
QString readyCount(qsizetype items);
// The caught-up state's line: no words yet, words but nothing due, or the
// next due date ("Next practice Mar 5").
QString caughtUpLine(bool hasWords, const std::optional<QDateTime>& nextDue, const DateWords& dates);

// "1 day streak", "0 day streak"; and the badge's accessible name "1-day streak".
QString streakText(int days);
QString streakAccessibleName(int days);

// The continue card's progress label: "7 min left", "Part 3 next", "Finished".
QString progressLabel(const StoredReading& reading);
// The origin chip's text: the origin and, for a part, "Part 2 of 3", the
// empty ones dropped, joined by " · ".
QString originChip(const StoredReading& reading);
// The origin chip's symbol name by kind: "play.rectangle.fill" for a
// video, "doc.text" for a document, "newspaper" otherwise.
QString originSymbol(const QString& kindRaw);
// "Title, 7 minutes left".
QString continueAccessibleName(const StoredReading& reading);

// The third step of "How it works": the default shortcut's own wording, or
// the recorded shortcut's display text.
QString shortcutStepTitle(const Shortcut& shortcut);

// The two columns stand side by side when the page's width less its two
// margins of 36 is at least 700.
bool columnsSideBySide(qreal pageWidth);

}  // namespace HomeRules

}  // namespace dravin
