/*
 * Turns the stored facts of a lookup (count, source, sentence, definition state) into the strings
 * and small value types a card draws. The functions keep no state, and missing input becomes
 * nullopt or a fallback text. A sentence passes through two steps: emphasized() quotes it and
 * finds the bold range, then emphasisHtml() cuts the same string at that range. The badge is
 * likewise split, badgePicture() choosing the kind of picture and badgeTile() supplying the
 * letters.
 */
#include "core/card/CardTexts.h"

#include <QFileInfo>

#include "core/source/SiteName.h"
#include "core/text/Markdown.h"

namespace dravin::CardTexts {

QString ordinal(qint64 number) {
  // The last two digits decide first: 111 leaves 11 and keeps "th" although it ends in 1, while
  // 121 leaves 21 and goes on to "st".
  const qint64 tens = number % 100;
  const char* suffix = "th";
  if (tens < 11 || tens > 13) {
    switch (number % 10) {
      case 1:
        suffix = "st";
        break;
      case 2:
        suffix = "nd";
        break;
      case 3:
        suffix = "rd";
        break;
      default:
        break;
    }
  }
  return QString::number(number) + QLatin1String(suffix);
}

std::optional<QString> lookupCountLine(qint64 count) {
  if (count < 2) return std::nullopt;
  return ordinal(count) + QStringLiteral(" time you looked this up");
}

QString sourceLine(const Source& source) {
  if (source.isTyped()) return QStringLiteral("You typed this");
  return fromLine(source);
}

QString fromLine(const Source& source) { return QStringLiteral("From ") + source.shortName(); }

std::optional<QString> wordMeta(const std::optional<QString>& pronunciation, const std::optional<QString>& pos) {
  QStringList kept;
  for (const auto& piece : {pronunciation, pos}) {
    if (piece && !piece->isEmpty()) kept << *piece;
  }
  if (kept.isEmpty()) return std::nullopt;
  return kept.join(QStringLiteral(" \u00B7 "));
}

namespace {

// A sentence captured with its own quotation marks around it ("Calm sea.",
// \u201CCalm sea.\u201D) loses them: the card sets it in curly quotes of its own,
// and two pairs side by side clash. Marks inside the sentence stay.
QString withoutOuterQuotes(const QString& sentence) {
  const QString text = sentence.trimmed();
  // A lone quotation mark would count as both the opening and the closing one, so shorter texts
  // are left alone.
  if (text.size() < 2) return sentence;
  // The sets overlap because languages pair the marks differently: U+201C opens in English but
  // closes after U+201E in German, and U+201D stands on both sides in Swedish.
  const auto opens = [](QChar c) { return c == u'"' || c == u'\u201C' || c == u'\u201D' || c == u'\u201E'; };
  const auto closes = [](QChar c) { return c == u'"' || c == u'\u201D' || c == u'\u201C'; };
  if (!opens(text.front()) || !closes(text.back())) return sentence;
  const QString inner = text.mid(1, text.size() - 2).trimmed();
  // A sentence of nothing but quotation marks stays as it was instead of becoming empty.
  return inner.isEmpty() ? sentence : inner;
}

}  // namespace

Emphasis emphasized(const QString& sentence, const QString& lemma, const QStringList& rawTexts, bool quotes) {
  Emphasis out{quotes ? QStringLiteral("\u201C") + withoutOuterQuotes(sentence) + QStringLiteral("\u201D") : sentence,
               std::nullopt};
  QStringList candidates{lemma};
  candidates << rawTexts;
  for (const QString& candidate : candidates) {
    // An empty candidate would match at 0 with length 0 and end the search before the raw texts
    // had their turn.
    if (candidate.isEmpty()) continue;
    // The search runs on the quoted string, so the offset already counts the opening mark: "sea"
    // in "Calm sea." gives {6, 3} with quotes and {5, 3} without.
    const qsizetype at = out.quoted.indexOf(candidate, 0, Qt::CaseInsensitive);
    if (at < 0) continue;
    out.bold = std::pair{at, candidate.size()};
    break;
  }
  return out;
}

QString emphasisHtml(const Emphasis& emphasis) {
  if (!emphasis.bold) return emphasis.quoted.toHtmlEscaped();
  const auto [start, length] = *emphasis.bold;
  // Cut first, escape afterwards: the range counts unescaped characters, and an "&" before it
  // would grow to five and shift the bold part.
  return emphasis.quoted.left(start).toHtmlEscaped() + QStringLiteral("<b>") +
         emphasis.quoted.mid(start, length).toHtmlEscaped() + QStringLiteral("</b>") +
         emphasis.quoted.mid(start + length).toHtmlEscaped();
}

MeaningRow meaningRow(DefinitionState state, const std::optional<QString>& meaning) {
  using Look = MeaningRow::Look;
  switch (state) {
    case DefinitionState::Ready:
      if (meaning && !meaning->isEmpty()) return {Look::Meaning, *meaning};
      // Ready with a null or empty meaning is a finished lookup that found nothing, so it gets a
      // note and not the waiting text.
      return {Look::Note, QStringLiteral("Couldn't find a meaning for this.")};
    case DefinitionState::Failed:
      return {Look::Note, QStringLiteral("The meaning hasn't arrived yet")};
    case DefinitionState::Pending:
      break;
  }
  return {Look::LookingUp, QStringLiteral("Looking up the meaning")};
}

bool opensAsLink(const QUrl& url) { return markdown::isWebLink(url); }

namespace {

QString firstLetter(const QString& text) {
  if (text.isEmpty()) return QString();
  // A letter outside the basic plane is two UTF-16 units.
  const qsizetype length = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
  return text.left(length).toUpper();
}

}  // namespace

BadgeTile badgeTile(const Source& source) {
  if (source.document) {
    const QString extension = QFileInfo(source.document->path()).suffix();
    // Only the label is cut to three letters; the colour compares the whole extension, so "pdfx"
    // reads "PDF" but is not red.
    return {extension.toUpper().left(3), extension.toLower() == QLatin1String("pdf")};
  }
  if (source.web) return {firstLetter(SiteName::of(*source.web)), false};
  if (const std::optional<QString> title = source.cleanTitle(); title && !title->isEmpty()) {
    return {firstLetter(*title), false};
  }
  if (source.app && !source.app->isEmpty()) return {firstLetter(*source.app), false};
  return {QStringLiteral("U"), false};
}

BadgePicture badgePicture(const Source& source, bool hasSiteIcon, bool hasAppIcon) {
  if (source.web && hasSiteIcon) return BadgePicture::SiteIcon;
  // Web pages and documents stop here even when hasAppIcon is true, so the application's icon
  // stands only for sources that are neither.
  if (source.web || source.document) return BadgePicture::Tile;
  if (hasAppIcon) return BadgePicture::AppIcon;
  return BadgePicture::Tile;
}

}  // namespace dravin::CardTexts
