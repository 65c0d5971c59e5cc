#pragma once

#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <vector>

#include "platform/store/Record.h"

class QAbstractButton;
class QGridLayout;
class QLabel;
class QMessageBox;
class QVBoxLayout;

namespace dravin {

class CoverImages;
class Defaults;
class EmptyArt;
class PageHeader;
class Router;
class ShelfModel;
class StoredReading;

// One reading on the shelf, as a button: its cover with the kind mark, its
// title, where it comes from, its progress and state, and how many words
// were saved from it. A right click offers "Delete".
class BookRow : public QWidget {
  Q_OBJECT

 public:
  BookRow(store::Ref<StoredReading> reading, int savedCount, CoverImages* covers, std::function<void()> open,
          QWidget* parent = nullptr);

  const store::Ref<StoredReading>& reading() const { return reading_; }
  QAbstractButton* button() const { return button_; }
  // The texts shown, top to bottom: the title, the source line when there
  // is one, the state and the saved count when there is one.
  QStringList texts() const;
  QLabel* state() const { return state_; }
  // The saved count; null when no word was saved here.
  QWidget* saved() const { return saved_; }

 signals:
  void deleteRequested();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  store::Ref<StoredReading> reading_;
  QAbstractButton* button_;
  QWidget* body_;
  QLabel* state_;
  QWidget* saved_ = nullptr;
};

// The Reading page: every reading on this computer as a row, what is still
// to read first, then "Finished" with its count; "New reading" opens the
// new-reading dialog; a row opens its reading; deleting one asks first, and
// takes a whole series. Empty, it says how to bring something in.
class ShelfPage : public QScrollArea {
  Q_OBJECT

 public:
  ShelfPage(ShelfModel& model, Router& router, CoverImages* covers, const Defaults& defaults,
            QWidget* parent = nullptr);

  PageHeader* header() const { return header_; }
  QAbstractButton* newReading() const { return newReading_; }
  std::vector<BookRow*> inProgress() const { return inProgress_; }
  std::vector<BookRow*> finished() const { return finished_; }
  QLabel* finishedHeading() const { return finishedHeading_; }
  QLabel* finishedCount() const { return finishedCount_; }
  EmptyArt* empty() const { return empty_; }
  // The open delete question; null when none is open.
  QMessageBox* deleteQuestion() const;
  int columns() const { return columns_; }

  // Asks before deleting the row's reading (its whole series).
  void askToDelete(const store::Ref<StoredReading>& reading);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showModel();
  void placeRows();
  QWidget* grid(const std::vector<store::Ref<StoredReading>>& readings, std::vector<BookRow*>& rows);

  ShelfModel& model_;
  Router& router_;
  CoverImages* covers_;
  PageHeader* header_;
  QAbstractButton* newReading_;
  QWidget* body_ = nullptr;
  QVBoxLayout* column_;
  std::vector<BookRow*> inProgress_;
  std::vector<BookRow*> finished_;
  std::vector<QGridLayout*> grids_;
  QLabel* finishedHeading_ = nullptr;
  QLabel* finishedCount_ = nullptr;
  EmptyArt* empty_ = nullptr;
  QPointer<QMessageBox> question_;
  int columns_ = 0;
};

}  // namespace dravin
