/*
 * Overloads that GoogleTest finds by argument-dependent lookup, which is why they stand in Qt's
 * own namespace.
 */
#pragma once

#include <QDateTime>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>

// Readable failure messages for Qt values.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '[';
  // Quotes each entry, so an entry with a comma in it stays recognisable: a and b print as ["a",
  // "b"].
  for (qsizetype i = 0; i < list.size(); ++i) *os << (i ? ", \"" : "\"") << list[i].toStdString() << '"';
  *os << ']';
}
// Milliseconds are kept, so two times that differ only there do not print alike.
inline void PrintTo(const QDateTime& date, std::ostream* os) {
  *os << date.toString(Qt::ISODateWithMs).toStdString();
}
inline void PrintTo(const QPoint& point, std::ostream* os) { *os << '(' << point.x() << ", " << point.y() << ')'; }
inline void PrintTo(const QSize& size, std::ostream* os) { *os << size.width() << 'x' << size.height(); }
inline void PrintTo(const QRect& rect, std::ostream* os) {
  *os << rect.width() << 'x' << rect.height() << " at (" << rect.x() << ", " << rect.y() << ')';
}
QT_END_NAMESPACE
