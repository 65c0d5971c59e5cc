#include "core/sync/CaptureSource.h"

#include <QRegularExpression>

#include "core/text/Graphemes.h"

namespace dravin::CaptureSource {

namespace {

constexpr qsizetype kLinkLimit = 500;
constexpr qsizetype kTitleLimit = 200;

// The parts of an address as RFC 3986's appendix B splits them. QUrl is not
// used: it lower-cases the scheme, which the row keeps as written.
struct Parts {
  QString scheme;
  QString host;
  QString port;  // without its colon; empty when none
  QString path;
};

bool isAddressCharacter(QChar c) { return !c.isSpace() && c.category() != QChar::Other_Control; }

std::optional<Parts> split(const QString& text) {
  for (const QChar c : text) {
    if (!isAddressCharacter(c)) return std::nullopt;
  }
  // scheme ":" "//" authority path ["?" query] ["#" fragment]: the scheme
  // ends at the first ":" before any of "/?#"; without a scheme or "//"
  // there is no host.
  const qsizetype colon = text.indexOf(QLatin1Char(':'));
  if (colon <= 0) return std::nullopt;
  for (qsizetype i = 0; i < colon; ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('/') || c == QLatin1Char('?') || c == QLatin1Char('#')) return std::nullopt;
  }
  if (!QStringView(text).mid(colon + 1).startsWith(u"//")) return std::nullopt;
  const auto endOf = [&](qsizetype from, QStringView stops) {
    while (from < text.size() && !stops.contains(text[from])) ++from;
    return from;
  };
  const qsizetype authorityStart = colon + 3;
  const qsizetype authorityEnd = endOf(authorityStart, u"/?#");
  const qsizetype pathEnd = endOf(authorityEnd, u"?#");
  Parts parts;
  parts.scheme = text.left(colon);
  parts.path = text.mid(authorityEnd, pathEnd - authorityEnd);
  QString authority = text.mid(authorityStart, authorityEnd - authorityStart);
  const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
  if (at >= 0) authority = authority.mid(at + 1);
  qsizetype portColon = -1;
  if (authority.startsWith(QLatin1Char('['))) {  // an IP literal: [v6]
    const qsizetype close = authority.indexOf(QLatin1Char(']'));
    if (close < 0) return std::nullopt;
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != QLatin1Char(':')) return std::nullopt;
      portColon = close + 1;
    }
  } else {
    portColon = authority.lastIndexOf(QLatin1Char(':'));
  }
  if (portColon >= 0) {
    parts.port = authority.mid(portColon + 1);
    parts.host = authority.left(portColon);
    for (const QChar c : parts.port) {
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    }
  } else {
    parts.host = authority;
  }
  return parts;
}

}  // namespace

std::optional<QString> shareableLink(const std::optional<QString>& link) {
  if (!link) return std::nullopt;
  const std::optional<Parts> parts = split(*link);
  if (!parts) return std::nullopt;
  const QString scheme = parts->scheme.toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return std::nullopt;
  if (parts->host.isEmpty()) return std::nullopt;
  QString shared = parts->scheme + QLatin1String("://") + parts->host;
  if (!parts->port.isEmpty()) shared += QLatin1Char(':') + parts->port;
  shared += parts->path;
  return Graphemes::prefix(shared, kLinkLimit);
}

std::optional<QString> shareableTitle(const std::optional<QString>& title) {
  if (!title) return std::nullopt;
  static const QRegularExpression email(QStringLiteral(R"([A-Za-z0-9._%+\-]+@[A-Za-z0-9.\-]+\.[A-Za-z]{2,})"));
  static const QRegularExpression spaces(QStringLiteral(R"(\s{2,})"), QRegularExpression::UseUnicodePropertiesOption);
  QString cleaned = *title;
  // The expressions only where they can match: most titles hold no address.
  if (cleaned.contains(QLatin1Char('@'))) cleaned.remove(email);
  cleaned.replace(spaces, QStringLiteral(" "));
  cleaned = cleaned.trimmed();
  if (cleaned.isEmpty()) return std::nullopt;
  return Graphemes::prefix(cleaned, kTitleLimit);
}

}  // namespace dravin::CaptureSource
