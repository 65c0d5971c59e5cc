#pragma once

#include <QString>
#include <QStringList>

namespace dravin {

// Joins sentences one after the other, one space apart ("sentences.joined");
// an empty string still adds its separator once the text is not empty.
QString joinedAsSentences(const QStringList& sentences);

}  // namespace dravin
