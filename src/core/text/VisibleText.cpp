/*
 * Reduces an optional text to its visible characters, with absent and blank input both ending as
 * nullopt.
 */
#include "core/text/VisibleText.h"

#include <QRegularExpression>

namespace dravin {

std::optional<QString> visibleText(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  static const QRegularExpression objectReplacement(QStringLiteral("[ \\t]*\\x{FFFC}[ \\t]*"));
  static const QRegularExpression zeroWidth(QStringLiteral("[\\x{200B}\\x{2060}\\x{FEFF}]"));
  QString out = *text;
  // Done before trimming, so an object at either end leaves no space behind.
  out.replace(objectReplacement, QStringLiteral(" "));
  out.remove(zeroWidth);
  out = out.trimmed();
  if (out.isEmpty()) return std::nullopt;
  return out;
}

}  // namespace dravin
