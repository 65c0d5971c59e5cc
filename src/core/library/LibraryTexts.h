#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

#include "core/library/DateWords.h"
#include "core/notebook/Kind.h"

namespace dravin::LibraryTexts {

// The search field's text as the lists compare it: spaces and tabs trimmed
// from both ends (line breaks stay), then lower-cased.
QString searchKey(const QString& typed);

// The Saved page's subtitle for `count` items: matches while searching,
// else the notebook's words, phrases and sentences.
QString savedSubtitle(qsizetype count, bool searching);
// A place page's subtitle: "1 lookup here", "0 lookups here".
QString placeSubtitle(qsizetype count);

// The second line of a text the learner keeps coming back to:
// "pain · looked up 3 times", or the count alone without a translation.
QString revisitLine(const std::optional<QString>& translation, qint64 count);
// What follows a lookup's translation in its row: "· 3×" from the second
// lookup on, none for the first.
std::optional<QString> timesMark(qint64 count);

// The chip naming a text's kind.
QString kindLabel(Kind kind);

// The empty-state notes; `phrase` is the capture shortcut's ("press Ctrl+C twice").
QString nothingSavedTitle();
QString nothingSavedText(const QString& phrase);
QString noLookupsTitle();
QString noLookupsText(const QString& phrase);
QString nothingHereTitle();
QString nothingHereText(const QString& phrase);

// The history lines of the detail pages. "Saved Mar 5, 3:04 PM".
QString savedLine(const QDateTime& saved, const DateWords& words);
// "Looked up 3 times, last yesterday" (a saved item's lookup record).
QString lookedUpLine(qint64 count, const QDateTime& last, const QDateTime& now, const DateWords& words);
// "Looked up 1 time, first Mar 5, last 2 hours ago" (a lookup's own page).
QString lookupHistoryLine(qint64 count, const QDateTime& first, const QDateTime& last, const QDateTime& now,
                          const DateWords& words);
QString sentencesStayHere();

// The sentence page's delete confirmation: "Delete “text”?" and its message.
QString deleteTitle(const QString& text);
QString deleteMessage();

}  // namespace dravin::LibraryTexts
