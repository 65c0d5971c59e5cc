#pragma once

#include <QPointer>
#include <QScrollArea>

#include <functional>

#include "app/library/LibraryPieces.h"
#include "platform/store/Record.h"

class QAction;
class QBoxLayout;
class QLabel;
class QMessageBox;
class QToolButton;

namespace dravin {

class Connectivity;
class DateWords;
class Defaults;
class LibraryModel;
class Lookup;
class Router;
class SiteIcon;
class Speaker;
class Store;
class Word;

// What the word page stands on.
struct WordPageParts {
  Store& store;
  LibraryModel& library;
  Router& router;
  SiteIcon& sites;
  const Speaker& speaker;
  const Defaults& defaults;
  const Connectivity& connectivity;
  OpenAddress open;
};

// The page of a saved word: its kind, how often it was captured and its
// topics, the menu ("Look up again", "Delete word"), the lemma with its
// gender, pronunciation and Listen, its forms, its meaning by the state of
// its definition, the outside dictionary, its breakdown, the sentence it
// was met in and its examples; beside them (below them when narrow) the
// related expressions, where it was read and its history; last the bar
// that asks Dravin about it. Built again whenever the notebook changes.
class WordPage : public QScrollArea {
  Q_OBJECT

 public:
  WordPage(WordPageParts parts, store::Ref<Word> word, store::Ref<Lookup> lookup, QWidget* parent = nullptr);

  const store::Ref<Word>& word() const { return word_; }
  // Whether the side column stands beside the main one.
  bool sideBySide() const { return sideBySide_; }
  QAction* lookUpAgain() const { return lookUpAgain_; }
  QAction* deleteWord() const { return deleteWord_; }
  QAbstractButton* tryAgain() const { return tryAgain_; }
  QAbstractButton* askBar() const { return askBar_; }
  // The open delete question; null when none is open.
  QMessageBox* deleteQuestion() const;
  // Every text shown, in order (tests read the page through it).
  QStringList texts() const;
  // The lemma's label.
  QLabel* lemma() const { return lemma_; }

  // The main column needs 380 px and the side column 250, 36 apart.
  static constexpr int kSideBySide = 380 + 36 + 250;

  // Asks the dictionary again (what "Look up again" and "Try again" do).
  void defineAgain();
  void askToDelete();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build();
  void arrange();
  QWidget* head(QWidget* parent);
  QWidget* mainColumn(QWidget* parent);
  QWidget* sideColumn(QWidget* parent);

  WordPageParts parts_;
  store::Ref<Word> word_;
  store::Ref<Lookup> lookup_;
  QWidget* content_ = nullptr;
  QBoxLayout* columns_ = nullptr;
  QWidget* main_ = nullptr;
  QWidget* side_ = nullptr;
  QLabel* lemma_ = nullptr;
  QAction* lookUpAgain_ = nullptr;
  QAction* deleteWord_ = nullptr;
  QAbstractButton* tryAgain_ = nullptr;
  QAbstractButton* askBar_ = nullptr;
  QPointer<QMessageBox> question_;
  bool sideBySide_ = true;
};

}  // namespace dravin
