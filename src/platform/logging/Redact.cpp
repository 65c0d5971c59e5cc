#include "platform/logging/Redact.h"

#include <QRegularExpression>

namespace dravin {

QString withoutQueries(const QString& text) {
  // scheme://rest-of-address, up to white space; what follows ? or # goes.
  static const QRegularExpression address(QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.\-]*://[^\s?#]*)[?#][^\s]*)"));
  QString out = text;
  out.replace(address, QStringLiteral("\\1"));
  return out;
}

}  // namespace dravin
