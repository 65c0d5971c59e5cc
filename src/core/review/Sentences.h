#pragma once

#include <QString>
#include <QStringList>

namespace dravin::Sentences {

// The sentences of a text in order, cut at ICU's sentence boundaries for
// the root locale (the text's language is not known here), each trimmed of
// white space; blank pieces are left out.
QStringList split(const QString& text);

}  // namespace dravin::Sentences
