/*
 * Scores a line the learner wrote down against the expected text, and turns such a score into
 * stored listening evidence. accuracy() splits both texts with normalize() and compares the tokens
 * by edit distance. dictation() does not call it: the score has to be in the answer already.
 */
#include "core/learner/ListeningMeasure.h"

#include <algorithm>
#include <vector>

#include "core/learner/LearnerModel.h"
#include "core/learner/LearnerSkill.h"
#include "core/language/LearnerLanguage.h"
#include "platform/store/Context.h"

namespace dravin::ListeningMeasure {
namespace {

bool isLetterOrNumber(char32_t c) { return QChar::isLetterOrNumber(c); }

// Counts the insertions, deletions and substitutions of whole tokens, keeping a single row of the
// table: row[j] is the cost of turning the tokens of a read so far into the first j of b. From
// "the cat sat" to "the bat" it is 2, one substitution and one deletion.
qsizetype editDistance(const QStringList& a, const QStringList& b) {
  std::vector<qsizetype> row(size_t(b.size()) + 1);
  for (size_t j = 0; j < row.size(); ++j) row[j] = qsizetype(j);
  for (qsizetype i = 1; i <= a.size(); ++i) {
    qsizetype diagonal = row[0];
    row[0] = i;
    for (qsizetype j = 1; j <= b.size(); ++j) {
      // The old value must be read before it is overwritten, as it is also the diagonal for the
      // next column.
      const qsizetype above = row[size_t(j)];
      const qsizetype substitute = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
      row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1, substitute});
      diagonal = above;
    }
  }
  return row.back();
}

}  // namespace

QStringList normalize(const QString& text, const QString& language) {
  QStringList out;
  if (LearnerLanguage::isUnspaced(language)) {
    // Going by code points keeps a character outside the 16-bit range whole instead of splitting
    // it into two surrogates.
    for (char32_t c : text.toUcs4()) {
      if (isLetterOrNumber(c)) out.append(QString::fromUcs4(&c, 1));
    }
    return out;
  }
  QString lower = text.toLower();
  // Makes a typographic apostrophe equal to a typed one, so "don't" is the same single token
  // either way.
  lower.replace(QChar(0x2019), QLatin1Char('\''));
  QString run;
  for (char32_t c : lower.toUcs4()) {
    if (isLetterOrNumber(c) || c == U'\'') {
      run.append(QString::fromUcs4(&c, 1));
    } else if (!run.isEmpty()) {
      out.append(run);
      run.clear();
    }
  }
  // A text that ends in a word has no separator after it to close the last run.
  if (!run.isEmpty()) out.append(run);
  return out;
}

double accuracy(const QString& expected, const QString& written, const QString& language) {
  const QStringList want = normalize(expected, language);
  if (want.isEmpty()) return 0;
  const QStringList got = normalize(written, language);
  // Distance 2 over 3 expected tokens gives about 0.33. Extra written tokens can make the distance
  // larger than the expected count, hence the floor at 0.
  return std::max(0.0, 1.0 - double(editDistance(want, got)) / double(want.size()));
}

store::Ref<LearnerEvidence> dictation(const Dictation& answer, store::Context& context, const QDateTime& now) {
  if (!answer.manualCaptions) return nullptr;
  LearnerEvidence::Kind kind = LearnerEvidence::Kind::Insufficient;
  // A score of 0.9 supports the level when typed but is insufficient with tiles, which also carry
  // half the weight below.
  if (answer.accuracy >= (answer.tiles ? 0.95 : 0.85)) {
    kind = LearnerEvidence::Kind::Supports;
  } else if (answer.accuracy <= 0.6) {
    // An unmeasured level cannot be below the material, so a low score then contradicts.
    const bool belowMaterial = answer.current && *answer.current < answer.sourceLevel;
    kind = belowMaterial ? LearnerEvidence::Kind::Boundary : LearnerEvidence::Kind::Contradicts;
  }
  auto record = LearnerModel::Observation{LearnerSkill::Listening,
                                         answer.language,
                                         answer.sourceLevel,
                                         kind,
                                         answer.tiles ? 0.25 : 0.5,
                                         QStringLiteral("rule"),
                                         answer.tiles ? QStringLiteral("dictation-tiles@1") : QStringLiteral("dictation@1"),
                                         now,
                                         answer.readingID}
                    .record();
  // The score is set before the insert and save so that it is stored with the record.
  record.edit()->reached = answer.accuracy;
  context.insert(record);
  context.save();
  return record;
}

}  // namespace dravin::ListeningMeasure
