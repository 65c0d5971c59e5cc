/*
 * Works out where a link's video should start from its address, and gives the text and title of
 * the other sources, which are empty for a link.
 */
#include "core/reading/SourceRequest.h"

#include <QUrlQuery>

namespace dravin {

// Reads "90" as 90 seconds and "1h2m3s" as 3600 + 120 + 3 = 3723. A `number` of -1 means no digits
// are waiting for a unit, so "m" alone is refused.
std::optional<double> linkSeconds(const QString& value) {
  // With at most 16 digits, `number` can't overflow its 64 bits.
  if (value.isEmpty() || value.size() > 16) return std::nullopt;
  double seconds = 0;
  qint64 number = -1;
  bool unitSeen = false;
  for (const QChar c : value) {
    if (c >= u'0' && c <= u'9') {
      number = (number < 0 ? 0 : number * 10) + (c.unicode() - u'0');
      continue;
    }
    if (number < 0) return std::nullopt;
    switch (c.unicode()) {
      case u'h': seconds += number * 3600.0; break;
      case u'm': seconds += number * 60.0; break;
      case u's': seconds += number; break;
      default: return std::nullopt;
    }
    number = -1;
    unitSeen = true;
  }
  if (number >= 0) {
    // A bare number is seconds; a number after units has no unit of its own.
    if (unitSeen) return std::nullopt;
    seconds += number;
  }
  return seconds;
}

SourceRequest SourceRequest::link(const QUrl& url) {
  const QUrlQuery query(url);
  std::optional<double> start;
  for (const char* key : {"t", "start"}) {
    if (!query.hasQueryItem(QLatin1String(key))) continue;
    start = linkSeconds(query.queryItemValue(QLatin1String(key)));
    // The first key present decides, even when its value can't be read: "t=abc&start=30" gives no
    // start.
    break;
  }
  if (start && *start <= 0) start.reset();
  return link(url, start);
}

QString SourceRequest::heldText() const {
  if (const Text* t = asText()) return t->text;
  if (const Document* d = asDocument()) return d->text;
  return {};
}

QString SourceRequest::title() const {
  if (const Text* t = asText()) return t->title;
  if (const Document* d = asDocument()) return d->title;
  return {};
}

}  // namespace dravin
