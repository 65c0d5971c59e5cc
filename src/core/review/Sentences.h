#pragma once

#include <QString>
#include <QStringList>

namespace dravin::Sentences {

// The sentences of a text in order, each trimmed, cut at ICU's sentence
// boundaries; blank pieces are left out.
QStringList split(const QString& text);

}  // namespace dravin::Sentences
