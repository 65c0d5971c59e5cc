#include "platform/desktopentry/DesktopEntry.h"

namespace dravin::DesktopEntry {

QString quoted(const QString& argument) {
  // The quoting rule: inside double quotes, `"`, `` ` ``, `$` and `\` take a
  // backslash; a percent sign is doubled, or it would read as a field code.
  QString inner;
  inner.reserve(argument.size() + 8);
  for (const QChar c : argument) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')) {
      inner += QLatin1Char('\\');
    } else if (c == QLatin1Char('%')) {
      inner += QLatin1Char('%');
    }
    inner += c;
  }
  // The value of a key is a string first: each of its backslashes is written twice.
  inner.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  return QLatin1Char('"') + inner + QLatin1Char('"');
}

}  // namespace dravin::DesktopEntry
