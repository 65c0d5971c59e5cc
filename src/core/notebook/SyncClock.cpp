/*
 * Wraps the internet time format for row timestamps: an instant that cannot be written becomes
 * empty text, unreadable text becomes none.
 */
#include "core/notebook/SyncClock.h"

#include "platform/format/InternetTime.h"

namespace dravin::SyncClock {

QString fractional(const QDateTime& instant) { return InternetTime::write(instant).value_or(QString()); }

std::optional<QDateTime> date(const QString& text) { return InternetTime::read(text); }

QDateTime beginning() { return QDateTime::fromMSecsSinceEpoch(0, Qt::UTC); }

}  // namespace dravin::SyncClock
