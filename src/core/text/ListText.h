#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace dravin {

// Items joined as the locale writes a list ("a, b and c" in British
// English, "a, b, and c" in American), through ICU's list formatter; the
// items joined by ", " when the formatter cannot be made.
QString listText(const QStringList& items, const QLocale& locale = QLocale());

}  // namespace dravin
