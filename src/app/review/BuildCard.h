#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <optional>
#include <vector>

#include "core/review/ReviewItem.h"
#include "core/review/WordBank.h"

namespace QCoro {
template <typename T>
class Task;
}
class QLabel;

namespace dravin {

class CardKeys;
class FlowLayout;
class PillButton;
class ReviewSession;
class RoundBox;
struct CardParts;

// One word tile of the sentence-building card; in the bank, a tile already
// in the answer line shows as its empty grey place and cannot be pressed.
class WordTile : public QAbstractButton {
  Q_OBJECT

 public:
  WordTile(WordBank::Tile tile, QWidget* parent = nullptr);
  const WordBank::Tile& tile() const { return tile_; }
  void setEmptySlot(bool empty);
  bool isEmptySlot() const { return empty_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  WordBank::Tile tile_;
  bool empty_ = false;
};

// A sentence of the learning language to rebuild from its own words, under
// its translation: the server's translation, else the one known with the
// sentence. Check (Return) plays the verdict's sound and shows the
// sentence; Next moves the sentence's track (up when right, back to the
// start when wrong) and goes on with "correct" or "wrong". A sentence that
// cannot be prepared (no translation at all, or no words) goes on with
// "unchecked" and leaves its track as it was.
class BuildCard : public QWidget {
  Q_OBJECT

 public:
  enum class State { Preparing, Failed, Ready, Checked };

  // "Write this in " and the English name of the language (the code where
  // it has none).
  static QString title(const QString& language);

  BuildCard(ReviewItem item, ReviewSession& session, CardParts& parts, QWidget* parent = nullptr);

  State state() const;
  const std::optional<QString>& gloss() const { return gloss_; }
  const std::optional<WordBank>& bank() const { return bank_; }
  const std::vector<WordBank::Tile>& picked() const { return picked_; }
  std::optional<bool> correct() const { return correct_; }

  void pickTile(const WordBank::Tile& tile);
  void unpickTile(const WordBank::Tile& tile);
  bool undo();
  bool check();
  bool next();

  PillButton* undoButton() const { return undo_; }
  PillButton* checkButton() const { return check_; }
  PillButton* nextButton() const { return next_; }
  std::vector<WordTile*> bankTiles() const { return bankTiles_; }

 signals:
  // Preparing ended, ready or failed.
  void prepared();

 private:
  QCoro::Task<void> prepare();
  void showState();
  void fillAnswerLine();

  ReviewItem item_;
  ReviewSession& session_;
  CardParts& parts_;
  std::optional<QString> gloss_;
  std::optional<WordBank> bank_;
  bool failed_ = false;
  bool reported_ = false;
  std::vector<WordBank::Tile> picked_;
  std::optional<bool> correct_;

  QWidget* preparing_;
  QWidget* failedBlock_;
  QWidget* ready_;
  QLabel* originLabel_;
  QLabel* glossLabel_;
  RoundBox* answerBox_;
  FlowLayout* answerLine_;
  QWidget* bankArea_;
  FlowLayout* bankFlow_;
  std::vector<WordTile*> bankTiles_;
  QWidget* unchecked_;
  PillButton* undo_;
  PillButton* check_;
  RoundBox* verdict_;
  QLabel* verdictTitle_;
  PillButton* next_;
  CardKeys* keys_;
};

}  // namespace dravin
