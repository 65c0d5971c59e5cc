/*
 * Finds the apertium modes for a language pair in two constant tables, one matching apertium's
 * codes with ours and one listing modes with their packages. A mode's name is split at its dash
 * and each half is matched through the code table, so differing apertium codes for one language
 * lead to the same code of ours. modes does this for one pair, while languages does it for the
 * whole mode table. The tables never change, so calls share no state and can come in any order.
 */
#include "platform/translation/apertium/ApertiumPairs.h"

#include <QSet>

#include <array>

namespace dravin {

namespace {

// One match between an apertium code and ours, many to many: "cat" and "ca" both give "ca", while
// "hbs" has four rows. The array's size is written out and must equal the number of rows: more
// rows do not compile, and fewer leave rows of null pointers.
struct CodeRow {
  const char* apertium;
  const char* ours;
};

// Apertium's codes (ISO 639-3, or 639-1 in older pairs) and ours. Serbo-
// Croatian covers Croatian, Serbian and Bosnian; Bokmål is also plain "no".
constexpr std::array<CodeRow, 54> kCodes{{
    {"afr", "af"}, {"nld", "nl"}, {"arg", "an"}, {"cat", "ca"}, {"ca", "ca"},  {"bel", "be"}, {"rus", "ru"},
    {"br", "br"},  {"fr", "fr"},  {"fra", "fr"}, {"ita", "it"}, {"it", "it"},  {"srd", "sc"}, {"dan", "da"},
    {"nob", "nb"}, {"nob", "no"}, {"nno", "nn"}, {"eng", "en"}, {"en", "en"},  {"gl", "gl"},  {"glg", "gl"},
    {"spa", "es"}, {"es", "es"},  {"eo", "eo"},  {"epo", "eo"}, {"pt", "pt"},  {"por", "pt"}, {"ro", "ro"},
    {"ron", "ro"}, {"eu", "eu"},  {"eus", "eu"}, {"frp", "frp"}, {"hbs", "sh"}, {"hbs", "hr"}, {"hbs", "sr"},
    {"hbs", "bs"}, {"mkd", "mk"}, {"mk", "mk"},  {"slv", "sl"}, {"ind", "id"}, {"zlm", "ms"}, {"isl", "is"},
    {"swe", "sv"}, {"bul", "bg"}, {"oc", "oc"},  {"oci", "oc"}, {"pol", "pl"}, {"szl", "szl"}, {"ukr", "uk"},
    {"ast", "ast"}, {"urd", "ur"}, {"hin", "hi"}, {"bg", "bg"},  {"is", "is"},
}};

// One direction of translation. The name must be two apertium codes around a single dash, since
// the lookups split it there. Directions can share a package, and a pair that works one way has
// one row, as "br-fr" does.
struct ModeRow {
  const char* mode;
  const char* package;
};

// The translation directions of Debian 12's apertium pair packages.
constexpr std::array<ModeRow, 78> kModes{{
    {"afr-nld", "apertium-afr-nld"}, {"nld-afr", "apertium-afr-nld"},
    {"arg-cat", "apertium-arg-cat"}, {"cat-arg", "apertium-arg-cat"},
    {"bel-rus", "apertium-bel-rus"}, {"rus-bel", "apertium-bel-rus"},
    {"br-fr", "apertium-br-fr"},
    {"cat-ita", "apertium-cat-ita"}, {"ita-cat", "apertium-cat-ita"},
    {"cat-srd", "apertium-cat-srd"}, {"srd-cat", "apertium-cat-srd"},
    {"dan-nob", "apertium-dan-nor"}, {"nob-dan", "apertium-dan-nor"},
    {"dan-nno", "apertium-dan-nor"}, {"nno-dan", "apertium-dan-nor"},
    {"en-gl", "apertium-en-gl"},     {"gl-en", "apertium-en-gl"},
    {"eng-cat", "apertium-eng-cat"}, {"cat-eng", "apertium-eng-cat"},
    {"eng-spa", "apertium-eng-spa"}, {"spa-eng", "apertium-eng-spa"},
    {"ca-eo", "apertium-eo-ca"},
    {"en-eo", "apertium-eo-en"},
    {"es-eo", "apertium-eo-es"},
    {"fr-eo", "apertium-eo-fr"},
    {"es-gl", "apertium-es-gl"},     {"gl-es", "apertium-es-gl"},
    {"es-pt", "apertium-es-pt"},     {"pt-es", "apertium-es-pt"},
    {"es-ro", "apertium-es-ro"},     {"ro-es", "apertium-es-ro"},
    {"eu-en", "apertium-eu-en"},
    {"eu-es", "apertium-eu-es"},
    {"fr-es", "apertium-fr-es"},     {"es-fr", "apertium-fr-es"},
    {"fra-cat", "apertium-fra-cat"}, {"cat-fra", "apertium-fra-cat"},
    {"fra-frp", "apertium-fra-frp"}, {"frp-fra", "apertium-fra-frp"},
    {"hbs-eng", "apertium-hbs-eng"}, {"eng-hbs", "apertium-hbs-eng"},
    {"hbs-mkd", "apertium-hbs-mkd"}, {"mkd-hbs", "apertium-hbs-mkd"},
    {"hbs-slv", "apertium-hbs-slv"}, {"slv-hbs", "apertium-hbs-slv"},
    {"ind-zlm", "apertium-ind-zlm"}, {"zlm-ind", "apertium-ind-zlm"},
    {"isl-eng", "apertium-isl-eng"},
    {"isl-swe", "apertium-isl-swe"}, {"swe-isl", "apertium-isl-swe"},
    {"mkd-bul", "apertium-mkd-bul"},
    {"mkd-eng", "apertium-mkd-eng"},
    {"nno-nob", "apertium-nno-nob"}, {"nob-nno", "apertium-nno-nob"},
    {"oc-ca", "apertium-oc-ca"},     {"ca-oc", "apertium-oc-ca"},
    {"oc-es", "apertium-oc-es"},     {"es-oc", "apertium-oc-es"},
    {"oci-fra", "apertium-oci-fra"}, {"fra-oci", "apertium-oci-fra"},
    {"pol-szl", "apertium-pol-szl"}, {"szl-pol", "apertium-pol-szl"},
    {"por-cat", "apertium-por-cat"}, {"cat-por", "apertium-por-cat"},
    {"pt-gl", "apertium-pt-gl"},     {"gl-pt", "apertium-pt-gl"},
    {"rus-ukr", "apertium-rus-ukr"}, {"ukr-rus", "apertium-rus-ukr"},
    {"spa-arg", "apertium-spa-arg"}, {"arg-spa", "apertium-spa-arg"},
    {"spa-ast", "apertium-spa-ast"},
    {"spa-cat", "apertium-spa-cat"}, {"cat-spa", "apertium-spa-cat"},
    {"spa-ita", "apertium-spa-ita"}, {"ita-spa", "apertium-spa-ita"},
    {"srd-ita", "apertium-srd-ita"}, {"ita-srd", "apertium-srd-ita"},
    {"urd-hin", "apertium-urd-hin"},
}};

// Scans the rows for the exact pair, because one apertium code can stand in several of them. The
// comparison minds case, so `ours` must already have gone through base().
bool names(const char* apertium, const QString& ours) {
  for (const CodeRow& row : kCodes) {
    if (QLatin1String(row.apertium) == QLatin1String(apertium) && QLatin1String(row.ours) == ours) return true;
  }
  return false;
}

}  // namespace

// For example "zh-Hans" gives "zh" and "EN" gives "en"; an empty code stays empty.
QString ApertiumPairs::base(const QString& code) { return code.section(QLatin1Char('-'), 0, 0).toLower(); }

std::vector<ApertiumMode> ApertiumPairs::modes(const QString& source, const QString& target) {
  const QString from = base(source);
  const QString into = base(target);
  std::vector<ApertiumMode> out;
  for (const ModeRow& row : kModes) {
    const QByteArray mode(row.mode);
    const qsizetype dash = mode.indexOf('-');
    // From "en" into "es", the row "eng-spa" has its dash at 3 and splits into "eng" and "spa",
    // which the code table matches with "en" and "es".
    if (names(mode.left(dash).constData(), from) && names(mode.mid(dash + 1).constData(), into)) {
      out.push_back({QString::fromLatin1(row.mode), QString::fromLatin1(row.package)});
    }
  }
  const QString plain = from + QLatin1Char('-') + into;
  bool listed = false;
  for (const ApertiumMode& mode : out) listed = listed || mode.name == plain;
  // "en" into "es" gives "eng-spa" and then "en-es", but "es" into "pt" gives "es-pt" once, as the
  // table already has that name. An empty code adds nothing, since a name like "-es" could not be
  // a mode.
  if (!listed && !from.isEmpty() && !into.isEmpty()) out.push_back({plain, QString()});
  return out;
}

QStringList ApertiumPairs::languages() {
  QSet<QString> used;
  for (const ModeRow& row : kModes) {
    const QByteArray mode(row.mode);
    const qsizetype dash = mode.indexOf('-');
    for (const QByteArray& code : {mode.left(dash), mode.mid(dash + 1)}) {
      for (const CodeRow& c : kCodes) {
        // The scan goes on after a match, so "hbs" adds "sh", "hr", "sr" and "bs". The set absorbs
        // codes met in several modes.
        if (code == c.apertium) used.insert(QString::fromLatin1(c.ours));
      }
    }
  }
  QStringList out(used.begin(), used.end());
  // A QSet has no dependable order; sorting makes the list the same on each call.
  out.sort();
  return out;
}

}  // namespace dravin
