#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "core/review/Choices.h"
#include "platform/store/Record.h"

class QLabel;

namespace dravin {

class CardKeys;
class OptionRow;
class PillButton;
class RoundBox;
class Word;
struct CardParts;

// A four-way question about a saved word: its meaning, or for an
// expression the one that fills the gap of a saved sentence. One pick
// (a click or 1 to 4) grades the word at once, by whether it was right and
// how long it took, and saves it, so leaving before Next keeps the grade;
// the run hears of the answer only at Next (or Return).
class RecallCard : public QWidget {
  Q_OBJECT

 public:
  RecallCard(store::Ref<Word> word, const QString& prompt, std::optional<QString> cloze, Choices choices,
             std::function<void(bool correct)> onNext, CardParts& parts, QWidget* parent = nullptr);

  void pick(int index);
  // The Next press: reports the answer; nothing before a pick.
  bool next();

  std::optional<int> picked() const { return picked_; }
  OptionRow* option(int index) const { return options_.at(size_t(index)); }
  int optionCount() const { return int(options_.size()); }
  QLabel* clozeLabel() const { return cloze_; }
  RoundBox* feedback() const { return feedback_; }
  PillButton* nextButton() const { return next_; }

 private:
  store::Ref<Word> word_;
  Choices choices_;
  std::function<void(bool)> onNext_;
  CardParts& parts_;
  QElapsedTimer shown_;
  std::optional<int> picked_;
  bool reported_ = false;
  std::vector<OptionRow*> options_;
  QLabel* cloze_ = nullptr;
  RoundBox* feedback_;
  PillButton* next_;
  CardKeys* keys_;
};

}  // namespace dravin
