#pragma once

#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <optional>

#include "app/library/LibraryPieces.h"
#include "core/library/ItemDetail.h"
#include "platform/store/Record.h"

class QLabel;
class QMessageBox;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;

namespace dravin {

class Defaults;
class LibraryModel;
class PillButton;
class Router;
class SavedSentence;
class SiteIcon;
class Speaker;
class Word;

// What the detail pages stand on besides the library model.
struct DetailParts {
  SiteIcon& sites;
  const Speaker& speaker;
  const Defaults& defaults;
  OpenAddress open;
  // The page of a saved word with its lookup record (the word page).
  std::function<QWidget*(const store::Ref<Word>& word, const store::Ref<Lookup>& lookup, QWidget* parent)> wordPage;
};

// A detail page's frame: a white scroll area whose column of sections
// (24 px apart, 40 px inside) is at most 680 px wide and keeps to the left.
class DetailFrame : public QScrollArea {
  Q_OBJECT

 public:
  DetailFrame(const Defaults& defaults, QWidget* parent = nullptr);

  QVBoxLayout* column() const { return column_; }

 private:
  QVBoxLayout* column_;
};

// The page of a saved sentence: its kind, Listen and a "…" menu whose
// Delete asks first; the sentence and its translation; where it was read;
// when it was saved and looked up.
class SentencePage : public DetailFrame {
  Q_OBJECT

 public:
  SentencePage(LibraryModel& library, const DetailParts& parts, const Saved& saved, const store::Ref<Lookup>& lookup,
               QWidget* parent = nullptr);

  PillButton* listen() const { return listen_; }
  QToolButton* menuButton() const { return menu_; }
  // Asks whether to delete (what the menu's Delete does); the question is
  // open until answered.
  void askToDelete();
  QMessageBox* deleteQuestion() const { return question_; }
  QLabel* historyLine(int index) const;

 private:
  LibraryModel& library_;
  store::Ref<SavedSentence> sentence_;
  PillButton* listen_ = nullptr;
  QToolButton* menu_ = nullptr;
  QMessageBox* question_ = nullptr;
  QWidget* history_ = nullptr;
};

// The page of a text looked up and never saved: the text and its
// translation, Save and Listen, where it was read and its history.
class LookupPage : public DetailFrame {
  Q_OBJECT

 public:
  LookupPage(LibraryModel& library, const DetailParts& parts, const store::Ref<Lookup>& lookup,
             QWidget* parent = nullptr);

  QLabel* text() const { return text_; }
  PillButton* save() const { return save_; }
  PillButton* listen() const { return listen_; }
  QLabel* history() const { return history_; }

  // The type size of the text: 24 for a sentence, 40 for anything else.
  static qreal textSize(const QString& kindRaw);

 private:
  QLabel* text_ = nullptr;
  PillButton* save_ = nullptr;
  PillButton* listen_ = nullptr;
  QLabel* history_ = nullptr;
};

// The right-hand pane of the list pages: the page of what the router has
// selected (the saved item a looked-up text became, else the lookup), or
// the placeholder. It looks again when the selection or the notebook
// changes, and builds a new page only when what the page shows changed.
class ItemDetailPane : public QWidget {
  Q_OBJECT

 public:
  ItemDetailPane(LibraryModel& library, Router& router, DetailParts parts, QWidget* parent = nullptr);

  ItemDetail::Page shown() const { return shown_; }
  QWidget* page() const { return page_; }
  EmptyArt* placeholder() const { return placeholder_; }

 private:
  void showSelection();
  void showPage(QWidget* page);

  LibraryModel& library_;
  Router& router_;
  DetailParts parts_;
  QStackedLayout* stack_;
  EmptyArt* placeholder_;
  QWidget* page_ = nullptr;
  ItemDetail::Page shown_ = ItemDetail::Page::Placeholder;
  QString shownWhat_;
};

}  // namespace dravin
