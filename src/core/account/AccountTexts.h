#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

#include "core/sync/SyncProgress.h"

// The texts of the account's pages and rows that depend on its state.
namespace dravin::AccountTexts {

// How long ago `then` was, as a person says it: "now", "5 minutes ago",
// "2 hours ago", "yesterday", "3 days ago", "last week", "3 weeks ago",
// "last month", "4 months ago", "last year", "2 years ago". Days are
// calendar days in `now`'s time zone.
QString relativeTime(const QDateTime& then, const QDateTime& now);

// The settings' sync line: "Syncing…", "Not synced yet" or "Synced " and
// the relative time of the last successful run (a failed run has no text
// of its own).
QString syncLine(SyncProgress::Status status, const std::optional<QDateTime>& lastSyncedAt, const QDateTime& now);

// The sign-in wall's title and explanation: for a computer that already
// holds words or readings, and for one that holds none.
struct WallTexts {
  QString title;
  QString explanation;
};
WallTexts signInWall(bool hasLocalRecord);

// A learning language as the "learning_language_changed" event names it:
// the supported language's code, whole for Chinese and Cantonese ("zh-Hant"),
// else its base ("en").
QString languageEventCode(const QString& code);

}  // namespace dravin::AccountTexts
