/*
 * Turns counts, dates and texts into the English wording of the library's pages, holding no state.
 * Several functions pick a singular or plural form by count, and dates are worded by the DateWords
 * the caller passes in. The two lookup history lines share the file-local times helper, so their
 * counts read alike. searchKey makes no label: it prepares typed text for comparison with the
 * lower-cased keys of the rows.
 */
#include "core/library/LibraryTexts.h"

#include "core/text/TextKey.h"

namespace dravin::LibraryTexts {

// "  Pain " becomes "pain"; a field holding nothing but spaces gives an empty key, under which
// every row matches.
QString searchKey(const QString& typed) { return trimSpacesAndTabs(typed).toLower(); }

QString savedSubtitle(qsizetype count, bool searching) {
  // Zero takes the plural form, as in "0 matches".
  if (searching) return count == 1 ? QStringLiteral("1 match") : QStringLiteral("%1 matches").arg(count);
  return count == 1 ? QStringLiteral("1 word, phrase or sentence")
                    : QStringLiteral("%1 words, phrases and sentences").arg(count);
}

QString placeSubtitle(qsizetype count) {
  return count == 1 ? QStringLiteral("1 lookup here") : QStringLiteral("%1 lookups here").arg(count);
}

QString revisitLine(const std::optional<QString>& translation, qint64 count) {
  const QString times = QStringLiteral("looked up %1 times").arg(count);
  if (!translation) return times;
  // Joined with + rather than arg, so a translation that itself holds "%1" is shown as it is.
  return *translation + QStringLiteral(" \u00B7 ") + times;
}

std::optional<QString> timesMark(qint64 count) {
  if (count < 2) return std::nullopt;
  return QStringLiteral("\u00B7 %1\u00D7").arg(count);
}

QString kindLabel(Kind kind) {
  switch (kind) {
    case Kind::Word: return QStringLiteral("Word");
    case Kind::Phrase: return QStringLiteral("Phrase");
    case Kind::Sentence: return QStringLiteral("Sentence");
    case Kind::TooLong: return QStringLiteral("Too long");
  }
  // The switch has no default, so a compiler can warn when a Kind is added without a label; this
  // line answers for a value outside the enumerators.
  return QString();
}

QString nothingSavedTitle() { return QStringLiteral("Nothing saved yet"); }
QString nothingSavedText(const QString& phrase) {
  return QStringLiteral("Select any word, %1, then Save.").arg(phrase);
}
QString noLookupsTitle() { return QStringLiteral("No lookups yet"); }
QString noLookupsText(const QString& phrase) { return QStringLiteral("Select a word anywhere and %1.").arg(phrase); }
QString nothingHereTitle() { return QStringLiteral("Nothing here yet"); }
QString nothingHereText(const QString& phrase) {
  return QStringLiteral("Select any word on this computer and %1. What you save lands here.").arg(phrase);
}

namespace {

QString times(qint64 count) {
  return count == 1 ? QStringLiteral("1 time") : QStringLiteral("%1 times").arg(count);
}

}  // namespace

QString savedLine(const QDateTime& saved, const DateWords& words) {
  return QStringLiteral("Saved ") + words.format(saved, DateWords::Fields::MonthDayTime);
}

QString lookedUpLine(qint64 count, const QDateTime& last, const QDateTime& now, const DateWords& words) {
  return QStringLiteral("Looked up %1, last %2").arg(times(count), words.relative(last, now));
}

QString lookupHistoryLine(qint64 count, const QDateTime& first, const QDateTime& last, const QDateTime& now,
                          const DateWords& words) {
  // A single arg call replaces all three markers in one pass, so text put in for one is not
  // searched for markers again.
  return QStringLiteral("Looked up %1, first %2, last %3")
      .arg(times(count), words.format(first, DateWords::Fields::MonthDay), words.relative(last, now));
}

QString sentencesStayHere() { return QStringLiteral("Sentences stay on this computer for now."); }

QString deleteTitle(const QString& text) { return QStringLiteral("Delete \u201C%1\u201D?").arg(text); }
QString deleteMessage() { return QStringLiteral("Your lookup history stays. This can't be undone."); }

}  // namespace dravin::LibraryTexts
