#pragma once

#include <QString>
#include <QStringView>

namespace dravin::DocumentTexts {

// The length of `text` in UTF-8, counted without encoding it.
qint64 utf8Length(QStringView text);

// The text as the reading service is given it: line ends as "\n", no
// U+FFFE (PDF text marks soft line breaks with it) or other non-characters,
// no spaces at the ends of lines, at most one blank line in a row, no blank
// lines at either end.
QString tidy(const QString& text);

}  // namespace dravin::DocumentTexts
