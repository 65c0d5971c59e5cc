#pragma once

#include <QWidget>

#include "app/widgets/PlainLabel.h"
#include "platform/store/Record.h"

class QLabel;
class QVBoxLayout;

namespace dravin {

class Store;
class Word;

// A saved word the way the learner saved it: the lemma with its
// pronunciation and part of speech, the meaning as far as the definition
// has come (looking up, arrived, not found, not arrived), and the sentence
// it was captured in with the word in bold. Compact on the card, full on
// the larger pages. Redraws when the notebook saves a change to words.
class WordEntry : public QWidget {
  Q_OBJECT

 public:
  WordEntry(store::Ref<Word> word, bool compact, Store& store, QWidget* parent = nullptr);

  // The type sizes of the entry's texts, in logical pixels.
  struct Sizes {
    qreal lemma;
    qreal meta;
    qreal meaning;
    qreal example;
  };
  static Sizes sizes(bool compact, bool multiWord);

  // The pieces, for tests.
  QLabel* lemmaLabel() const { return lemma_; }
  QLabel* meaningLabel() const { return meaning_; }
  QWidget* spinner() const { return spinner_; }

 private:
  void refresh();

  store::Ref<Word> word_;
  bool compact_;
  QLabel* lemma_;
  QLabel* meta_;
  QLabel* meaning_;
  QWidget* spinner_;
  QWidget* exampleBox_;
  QLabel* example_;
};

// A saved item of either kind: a word as its WordEntry, a sentence as its
// text and translation.
class SavedEntry : public QWidget {
  Q_OBJECT

 public:
  struct Sizes {
    qreal text;
    qreal translation;
  };
  static Sizes sentenceSizes(bool compact);

  SavedEntry(const class Saved& saved, bool compact, Store& store, QWidget* parent = nullptr);
};

// A small turning indicator of progress, in the soft ink.
class Spinner : public QWidget {
  Q_OBJECT

 public:
  explicit Spinner(qreal size = 14, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  qreal size_;
  int step_ = 0;
  int timer_ = 0;
};

// A rounded ground of one colour behind its children; a negative radius
// makes a capsule.
class RoundedGround : public QWidget {
  Q_OBJECT

 public:
  RoundedGround(QColor fill, qreal radius, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor fill_;
  qreal radius_;
};

}  // namespace dravin
