#include "core/notebook/SyncClock.h"

#include <QRegularExpression>

namespace dravin::SyncClock {
namespace {

std::optional<QDateTime> read(const QString& text, bool withFraction) {
  static const QRegularExpression fractionalForm(QStringLiteral(
      R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})\.(\d+)(Z|[+-]\d{2}:\d{2})$)"));
  static const QRegularExpression wholeForm(QStringLiteral(
      R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})()(Z|[+-]\d{2}:\d{2})$)"));
  const auto match = (withFraction ? fractionalForm : wholeForm).match(text);
  if (!match.hasMatch()) return std::nullopt;
  auto number = [&](int group) { return match.captured(group).toInt(); };
  const QDate day(number(1), number(2), number(3));
  if (!day.isValid()) return std::nullopt;
  // Digits beyond milliseconds are cut: the instant keeps millisecond precision.
  const int millis = withFraction ? match.captured(7).leftJustified(3, QLatin1Char('0')).left(3).toInt() : 0;
  const QTime time(number(4), number(5), number(6), millis);
  if (!time.isValid()) return std::nullopt;
  int offsetSeconds = 0;
  const QString zone = match.captured(8);
  if (zone != QLatin1String("Z")) {
    const int hours = zone.mid(1, 2).toInt();
    const int minutes = zone.mid(4, 2).toInt();
    if (hours > 23 || minutes > 59) return std::nullopt;
    offsetSeconds = (hours * 3600 + minutes * 60) * (zone.front() == QLatin1Char('-') ? -1 : 1);
  }
  return QDateTime(day, time, Qt::OffsetFromUTC, offsetSeconds).toUTC();
}

}  // namespace

QString fractional(const QDateTime& instant) {
  return instant.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

std::optional<QDateTime> date(const QString& text) {
  if (auto instant = read(text, true)) return instant;
  return read(text, false);
}

QDateTime beginning() { return QDateTime::fromMSecsSinceEpoch(0, Qt::UTC); }

}  // namespace dravin::SyncClock
