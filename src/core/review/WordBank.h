#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

namespace dravin {

// A sentence of the learning language that a translate item asks the
// learner to rebuild from word tiles.
struct BuildSentence {
  QString key;       // the item's review-track key, "translate:…"
  QString sentence;  // as it will be cut into tiles
  QString language;
  std::optional<QString> knownGloss;  // shown when the server gives no translation
  std::optional<QUuid> readingID;
  QString origin;  // one line on where the sentence comes from
};

// The tiles of one sentence-building exercise.
struct WordBank {
  struct Tile {
    int id = 0;  // the tile's place in the shuffled bank
    QString text;
    bool operator==(const Tile&) const = default;
  };

  QStringList answer;  // the sentence's words in order, capitalisation kept
  std::vector<Tile> tiles;

  bool operator==(const WordBank&) const = default;

  // The words of a text: cut at white space, each piece trimmed of what is
  // neither a letter, mark, number nor apostrophe, apostrophes dropped at its
  // start and one at its end unless a plural possessive ("students’").
  static QStringList tokens(const QString& text);
  // The bank of a sentence with up to 4 one-word distractors for an answer
  // of 6 to 10 words and up to 3 otherwise; none when it has no words.
  static std::optional<WordBank> make(const QString& answer, const QStringList& distractors,
                                      QRandomGenerator& random = *QRandomGenerator::global());
  // Whether the picked tiles spell the answer, ignoring case and the form of
  // the apostrophe.
  bool isCorrect(const std::vector<Tile>& picked) const;
};


}  // namespace dravin
