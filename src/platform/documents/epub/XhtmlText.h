#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace dravin::XhtmlText {

// The text of one XHTML document, as paragraphs in document order: every
// heading, paragraph, list item, quotation and other block on its own, a
// line break kept as a line end inside its paragraph, white space within a
// line made single; the head, scripts, styles and pictures left out. HTML's
// named entities are read as the characters they name. A document that
// stops parsing part way gives the paragraphs read until then; `complete`
// says whether it parsed to its end.
QStringList paragraphs(const QByteArray& xhtml, bool* complete = nullptr);

// The character an HTML named entity stands for ("nbsp" is U+00A0), or
// none.
QString entity(QStringView name);

}  // namespace dravin::XhtmlText
