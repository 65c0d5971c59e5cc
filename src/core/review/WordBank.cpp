/*
 * Turns a sentence into shuffled word tiles with a few wrong words mixed in, and judges the tiles
 * the learner picks. The answer and the distractors both go through tokens(), so they are trimmed
 * alike. comparisonForm() decides equality both when distractors are filtered and when picks are
 * judged, so no added distractor can pass for an answer word. The tiles themselves keep the
 * spelling of the text.
 */
#include "core/review/WordBank.h"

#include <QSet>



#include "core/review/Choices.h"

namespace dravin {

namespace {

bool isApostrophe(QChar c) { return c == QLatin1Char('\'') || c == QChar(0x2019); }

bool isKept(char32_t c) {
  if (c == U'\'' || c == 0x2019) return true;
  return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

QString comparisonForm(const QString& word) {
  QString form = word.toLower();
  form.replace(QChar(0x2019), QLatin1Char('\''));
  return form;
}

}  // namespace

QStringList WordBank::tokens(const QString& text) {
  QStringList out;
  QString piece;
  const auto flush = [&] {
    if (piece.isEmpty()) return;
    // Trimming works on code points because a letter outside the BMP takes two QChars, which would
    // fail the letter test one by one.
    const QList<uint> scalars = piece.toUcs4();
    qsizetype first = 0;
    qsizetype last = scalars.size();
    while (first < last && !isKept(scalars[first])) ++first;
    while (last > first && !isKept(scalars[last - 1])) --last;
    QString word = QString::fromUcs4(reinterpret_cast<const char32_t*>(scalars.constData()) + first, last - first);
    while (!word.isEmpty() && isApostrophe(word.front())) word.remove(0, 1);
    if (!word.isEmpty() && isApostrophe(word.back())) {
      const QString before = word.left(word.size() - 1);
      // "dogs'" keeps its apostrophe, while "'hello'" ends as "hello".
      if (!before.toLower().endsWith(QLatin1Char('s'))) word = before;
    }
    if (!word.isEmpty()) out.append(word);
    piece.clear();
  };
  for (QChar c : text) {
    if (c.isSpace()) {
      flush();
    } else {
      piece.append(c);
    }
  }
  // The last word has no white space after it, so only this call emits it.
  flush();
  return out;
}

std::optional<WordBank> WordBank::make(const QString& answerText, const QStringList& distractors,
                                       QRandomGenerator& random) {
  const QStringList answer = tokens(answerText);
  if (answer.isEmpty()) return std::nullopt;
  QSet<QString> taken;
  for (const QString& word : answer) taken.insert(comparisonForm(word));
  // An answer of 5 words gives at most 8 tiles, one of 6 at most 10, one of 11 at most 14.
  const int limit = (answer.size() >= 6 && answer.size() <= 10) ? 4 : 3;
  QStringList words = answer;
  int added = 0;
  for (const QString& distractor : distractors) {
    if (added >= limit) break;
    const QStringList pieces = tokens(distractor);
    if (pieces.size() != 1) continue;
    const QString form = comparisonForm(pieces.front());
    // Also drops a distractor that repeats an earlier one.
    if (taken.contains(form)) continue;
    taken.insert(form);
    words.append(pieces.front());
    ++added;
  }
  shuffle(words, random);
  WordBank bank;
  bank.answer = answer;
  // Ids are given after the shuffle, so they reveal nothing of the answer's order.
  for (qsizetype i = 0; i < words.size(); ++i) bank.tiles.push_back(Tile{int(i), words[i]});
  return bank;
}

bool WordBank::isCorrect(const std::vector<Tile>& picked) const {
  if (qsizetype(picked.size()) != answer.size()) return false;
  for (qsizetype i = 0; i < answer.size(); ++i) {
    // Compares texts rather than ids, so two tiles with the same word are interchangeable.
    if (comparisonForm(picked[size_t(i)].text) != comparisonForm(answer[i])) return false;
  }
  return true;
}


}  // namespace dravin
