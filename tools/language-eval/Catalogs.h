#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace dravin::eval {

// One translated message of a gettext catalog: the English original and its
// translation (the first plural form of each).
struct Message {
  QString original;
  QString translation;
};

// The messages of a compiled gettext catalog (.mo); empty when the file is
// missing or is no catalog.
std::vector<Message> readCatalog(const QString& path);

// A message as a reader would see it: format directives, accelerator marks,
// markup and escapes removed, white space made single; empty when nothing
// worth reading is left.
QString readable(const QString& message);

// The words of a text: runs of letters, apostrophes inside ("don't"); a
// hyphen parts two words.
QStringList wordsIn(const QString& text);

// Whether every word of a translation is a word of its original (compared
// case-folded): the translator kept the English ("Format" for "_Format").
bool onlyWordsOf(const QString& translation, const QString& original);

// The catalog domains read, in order: message catalogs of packages that
// scripts/setup installs. The names of ISO 639-3's languages are left out:
// their English forms are mostly the languages' own names, not English.
const QStringList& domains();

// Every readable text of one locale folder ("de", "pt_BR") in those
// domains, the translations or (with `originals`) the English originals,
// each once, in catalog order.
QStringList textsOf(const QString& localeFolder, bool originals);

}  // namespace dravin::eval
