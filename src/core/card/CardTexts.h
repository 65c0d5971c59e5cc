#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <utility>

#include "core/notebook/DefinitionState.h"
#include "core/source/Source.h"

namespace dravin::CardTexts {

// The English ordinal of a whole number: 1st, 2nd, 3rd, 4th, 11th, 12th,
// 13th, 21st, 22nd, 111th.
QString ordinal(qint64 number);
// "3rd time you looked this up" from the second lookup of a text on; none
// for the first (the count includes the lookup being shown).
std::optional<QString> lookupCountLine(qint64 count);
// "You typed this" for typed text, else "From " and the source's short name.
QString sourceLine(const Source& source);
// "From " and the source's short name, also for typed text.
QString fromLine(const Source& source);

// The line beside a word's lemma: its pronunciation and part of speech,
// those present and not empty, joined by " · "; none when neither is.
std::optional<QString> wordMeta(const std::optional<QString>& pronunciation, const std::optional<QString>& pos);

// The example sentence in curly quotes (its own outer quotes dropped), or as
// it stands without `quotes`, with one range to draw in bold: the first
// case-insensitive occurrence of the lemma, else of the first raw text (in
// their order) that occurs, inside a longer word too.
struct Emphasis {
  QString quoted;
  std::optional<std::pair<qsizetype, qsizetype>> bold;  // start and length in `quoted`
  bool operator==(const Emphasis&) const = default;
};
Emphasis emphasized(const QString& sentence, const QString& lemma, const QStringList& rawTexts, bool quotes = true);
// The emphasis as rich text: every piece escaped, the bold range in <b>.
QString emphasisHtml(const Emphasis& emphasis);

// What a saved word's meaning row shows for its definition state.
struct MeaningRow {
  enum class Look { Meaning, Note, LookingUp };
  Look look;
  QString text;
  bool operator==(const MeaningRow&) const = default;
};
MeaningRow meaningRow(DefinitionState state, const std::optional<QString>& meaning);

// Links in an answer open only when they are web pages: http and https.
bool opensAsLink(const QUrl& url);

// The letters and colour of a source's letter tile: a document's extension
// (upper case, at most three letters; none without one), a site's first
// letter, else the first letter of the clean title, the application or
// "Unknown". The tile is red for a PDF document.
struct BadgeTile {
  QString label;
  bool red = false;
  bool operator==(const BadgeTile&) const = default;
};
BadgeTile badgeTile(const Source& source);
// What the badge shows: the site's icon when the source is a web page and
// its icon is known; the tile for any web page or document; else the
// application's icon when there is one; else the tile.
enum class BadgePicture { SiteIcon, Tile, AppIcon };
BadgePicture badgePicture(const Source& source, bool hasSiteIcon, bool hasAppIcon);

}  // namespace dravin::CardTexts
