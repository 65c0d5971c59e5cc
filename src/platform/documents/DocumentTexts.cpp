#include "platform/documents/DocumentTexts.h"

namespace dravin::DocumentTexts {

qint64 utf8Length(QStringView text) {
  qint64 bytes = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = text[i].unicode();
    if (c < 0x80) {
      bytes += 1;
    } else if (c < 0x800) {
      bytes += 2;
    } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
      bytes += 4;
      ++i;
    } else {
      bytes += 3;
    }
  }
  return bytes;
}

namespace {

bool isDropped(char16_t c) {
  // U+FFFE and U+FFFF are no characters; the byte-order mark and the NUL say
  // nothing either.
  return c == 0xFFFE || c == 0xFFFF || c == 0xFEFF || c == 0;
}

bool isLineSpace(char16_t c) { return c == u' ' || c == u'\t' || c == 0x00A0 || c == u'\f' || c == u'\v'; }

}  // namespace

QString tidy(const QString& text) {
  QString out;
  out.reserve(text.size());
  int newlines = 0;        // line ends waiting to be written
  qsizetype spaces = 0;    // spaces waiting: written only before more text on the line
  qsizetype spaceFrom = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = text[i].unicode();
    if (isDropped(c)) continue;
    if (c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029) {
      if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
      ++newlines;
      spaces = 0;
      continue;
    }
    if (isLineSpace(c)) {
      if (spaces == 0) spaceFrom = i;
      ++spaces;
      continue;
    }
    if (newlines > 0) {
      if (!out.isEmpty()) out += newlines > 1 ? QStringLiteral("\n\n") : QStringLiteral("\n");
      newlines = 0;
      spaces = 0;  // a line's leading spaces are kept only within it
    }
    if (spaces > 0) {
      if (!out.isEmpty() && !out.endsWith(u'\n')) out += text.mid(spaceFrom, spaces);
      spaces = 0;
    }
    out += QChar(c);
  }
  return out;
}

}  // namespace dravin::DocumentTexts
