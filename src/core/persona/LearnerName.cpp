/*
 * Picks the closing mark of a greeting from the language code's first piece.
 */
#include "core/persona/LearnerName.h"

#include <QStringList>

namespace dravin::LearnerName {

QString greeting(const QString& name, const QString& language) {
  // "ja-JP" gives "ja"; an empty code has no pieces, is used whole and gets the plain comma.
  const QStringList pieces = language.split(QLatin1Char('-'), Qt::SkipEmptyParts);
  const QString code = pieces.isEmpty() ? language : pieces.first();
  if (code == QLatin1String("ko")) return name + QStringLiteral("님,");
  if (code == QLatin1String("ja")) return name + QStringLiteral("さん、");
  if (code == QLatin1String("zh")) return name + QStringLiteral("，");
  return name + QLatin1Char(',');
}

}  // namespace dravin::LearnerName
