/*
 * Decides which dictionary forms a learner has met by reducing both sides to comparable keys.
 * Captured texts become one set of keys; each form is split at slashes, and every alternative
 * yields a few candidate keys that are looked up in that set. Nothing is stored between calls
 * except the constant list of leading words.
 */
#include "core/notebook/WordForms.h"

#include "core/text/TextKey.h"

namespace dravin::WordForms {
namespace {

bool isLetterOrMark(char32_t c) {
  switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
      return true;
    default:
      return false;
  }
}

// Lower case, the typographic apostrophe as U+0027, and nothing but letters
// and marks at the ends.
QString keyOf(const QString& text) {
  // Trimming runs on code points, so a surrogate pair is never cut in half. Inner punctuation
  // stays: "L’eau!" becomes "l'eau". A text without letters or marks gives an empty key.
  QString lowered = text.toLower();
  lowered.replace(QChar(0x2019), QLatin1Char('\''));
  const QList<uint> points = lowered.toUcs4();
  qsizetype start = 0;
  qsizetype end = points.size();
  while (start < end && !isLetterOrMark(points[start])) ++start;
  while (end > start && !isLetterOrMark(points[end - 1])) --end;
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()) + start, end - start);
}

QStringList alternatives(const QString& form) {
  QStringList out;
  for (const QString& piece : form.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    const QString trimmed = trimSpacesAndTabs(piece);
    if (!trimmed.isEmpty()) out.append(trimmed);
  }
  return out;
}

// The whole alternative is a candidate, plus one word of it. "hat gegessen" also gives "gegessen",
// because "hat" is a leading word; "gehen wir" also gives "gehen". With three words the middle one
// is never tried alone.
QSet<QString> candidates(const QString& alternative) {
  QStringList tokens;
  for (const QString& piece : alternative.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QString key = keyOf(piece);
    if (!key.isEmpty()) tokens.append(key);
  }
  const QString whole = keyOf(alternative);
  QSet<QString> out{whole};
  if (tokens.size() >= 2) {
    out.insert(leading().contains(tokens.front()) ? tokens.back() : tokens.front());
  } else if (whole.startsWith(QLatin1String("j'"))) {
    // An elided pronoun has no space to split at, so "j'aime" also gives "aime".
    out.insert(whole.mid(2));
  }
  return out;
}

}  // namespace

// Looked up with keys from keyOf, so entries must be lower case and use the plain apostrophe.
const QSet<QString>& leading() {
  static const QSet<QString> words{
      QStringLiteral("hat"), QStringLiteral("ist"),  QStringLiteral("har"),  QStringLiteral("er"),
      QStringLiteral("je"),  QStringLiteral("j'ai"), QStringLiteral("nous"), QStringLiteral("der"),
      QStringLiteral("die"), QStringLiteral("das"),
  };
  return words;
}

QList<Slot> formSlots(const QStringList& forms, const QStringList& written) {
  QSet<QString> met;
  for (const QString& text : written) {
    // Empty keys stay out, so a form made only of punctuation cannot match.
    const QString key = keyOf(text);
    if (!key.isEmpty()) met.insert(key);
  }
  QList<Slot> out;
  out.reserve(forms.size());
  for (qsizetype i = 0; i < forms.size(); ++i) {
    bool isMet = false;
    if (i > 0 && !met.isEmpty()) {
      for (const QString& alternative : alternatives(forms[i])) {
        if (candidates(alternative).intersects(met)) {
          isMet = true;
          break;
        }
      }
    }
    out.append(Slot{forms[i], isMet});
  }
  return out;
}

}  // namespace dravin::WordForms
