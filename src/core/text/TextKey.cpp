#include "core/text/TextKey.h"

namespace dravin {
namespace {

bool isSpaceOrTab(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

}  // namespace

QString textKey(const QString& text) { return text.trimmed().toLower(); }

QString trimSpacesAndTabs(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && isSpaceOrTab(text[start])) ++start;
  while (end > start && isSpaceOrTab(text[end - 1])) --end;
  return text.mid(start, end - start);
}

}  // namespace dravin
