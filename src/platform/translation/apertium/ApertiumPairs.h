#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace dravin {

// A translation direction of an apertium pair: the mode's name ("eng-spa")
// and the Debian 12 package that installs it.
struct ApertiumMode {
  QString name;
  QString package;
};

// The pairs Debian 12 ships, as data: which modes translate between two of
// our language codes, and the languages they cover.
namespace ApertiumPairs {

// Every mode from `source` into `target` (our codes: "en", "es", "nb"),
// known to Debian 12's packages, followed by the plain "<source>-<target>"
// of the two base codes for a pair installed from elsewhere (package empty).
std::vector<ApertiumMode> modes(const QString& source, const QString& target);
// Every language some Debian 12 pair translates from or into, in our codes.
QStringList languages();
// Our code's base: lower case, before the first "-".
QString base(const QString& code);

}  // namespace ApertiumPairs

}  // namespace dravin
