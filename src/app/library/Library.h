#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "app/library/DetailPages.h"
#include "app/library/HomeModel.h"
#include "app/library/ShelfModel.h"
#include "app/library/LibraryModel.h"
#include "app/library/Router.h"
#include "core/source/Source.h"

class QLineEdit;
class QDialog;
class QSplitter;
class QStackedWidget;
class QVBoxLayout;

namespace dravin {

class CoverImages;
class HomeView;
class ReadingRemoval;
class ShelfPage;
class PagePlaceholder;
class SiteIcon;
class Store;
class WordListPage;

// One row of the sidebar: a page's symbol and name, or a place's badge,
// name and number of lookups. Checked while its section is the router's.
class SidebarRow : public QAbstractButton {
  Q_OBJECT

 public:
  // A page's row, with its symbol.
  SidebarRow(LibrarySection section, const QString& label, const QString& symbol, QWidget* parent = nullptr);
  // A place's row, with its source's badge and its count.
  SidebarRow(const Place& place, SiteIcon& sites, QWidget* parent = nullptr);

  const LibrarySection& section() const { return section_; }
  QString label() const { return text(); }
  std::optional<qint64> count() const { return count_; }

  QSize sizeHint() const override;
  static constexpr int kHeight = 28;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LibrarySection section_;
  QString symbol_;
  std::optional<Source> source_;
  std::optional<qint64> count_;
  SiteIcon* sites_ = nullptr;
  QIcon appIcon_;
};

// The sidebar: the search field, the pages (Home, Practice, Profile;
// "Library" with Reading and Saved) and "Where you read" with the places,
// the row of the router's section highlighted.
class Sidebar : public QWidget {
  Q_OBJECT

 public:
  Sidebar(LibraryModel& library, Router& router, SiteIcon& sites, QWidget* parent = nullptr);

  QLineEdit* searchField() const { return search_; }
  // Every row, pages first, then the places in their order.
  std::vector<SidebarRow*> rows() const;
  std::vector<SidebarRow*> placeRows() const { return placeRows_; }
  // The highlighted row; null when no row carries the router's section.
  SidebarRow* current() const;
  QWidget* placesHeading() const { return placesHeading_; }

  // 230 px wide at first; the learner may widen it, or narrow it to 200.
  QSize sizeHint() const override;
  static constexpr int kWidth = 230;
  static constexpr int kMinimumWidth = 200;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void showPlaces();
  void showSection();
  SidebarRow* addRow(SidebarRow* row, QVBoxLayout* into);

  LibraryModel& library_;
  Router& router_;
  SiteIcon& sites_;
  QLineEdit* search_;
  std::vector<SidebarRow*> pageRows_;
  std::vector<SidebarRow*> placeRows_;
  QWidget* placesHeading_;
  QVBoxLayout* places_;
};

// Everything the library stands on, made by the composition root.
struct LibraryParts {
  Store& store;
  SiteIcon& sites;
  const Speaker& speaker;
  const Defaults& defaults;
  OpenAddress open;
  LibraryModel::Now now;
  Calendar calendar;
  // What Home reads besides the notebook, and the covers' pictures.
  HomeParts home;
  CoverImages& covers;
  // Deletes readings from the shelf.
  ReadingRemoval& removal;
  // The pages other features draw, made under the library's page stack;
  // a page not given shows its title and a line.
  std::function<QWidget*(Router& router, QWidget* parent)> review = nullptr;
  std::function<QWidget*(Router& router, QWidget* parent)> profile = nullptr;
  // The new-reading dialog for a request, window-modal over `parent`;
  // without one a request opens nothing.
  std::function<QDialog*(const NewReadingRequest& request, QWidget* parent)> newReading = nullptr;
};

// The library: the sidebar beside the page the router's section chooses.
// Home is the library's own (`HomeView`); Practice and Profile show the
// pages the root hands in (`LibraryParts`), a page not given its title and a line; Saved (and "looked up") and each place show the
// two-pane word list. A search typed while on one of the first four moves
// to Saved; on Saved or a place page it narrows the list shown. The
// router's new-reading request opens the new-reading dialog.
class Library : public QWidget {
  Q_OBJECT

 public:
  Library(LibraryParts parts, Router& router, QWidget* parent = nullptr);
  ~Library() override;

  LibraryModel& model() { return model_; }
  HomeModel& homeModel() { return home_; }
  HomeView* home() const { return homeView_; }
  ShelfModel& shelfModel() { return shelf_; }
  ShelfPage* shelf() const { return shelfView_; }
  Sidebar* sidebar() const { return sidebar_; }
  WordListPage* wordList() const { return wordList_; }
  // The page shown now.
  QWidget* page() const;
  // The open new-reading dialog; null when none is open.
  QDialog* newReadingDialog() const;

 private:
  void showSection();
  void searchTyped(const QString& text);
  void showNewReading();

  Router& router_;
  LibraryModel model_;
  HomeModel home_;
  ShelfModel shelf_;
  HomeView* homeView_ = nullptr;
  ShelfPage* shelfView_ = nullptr;
  QSplitter* split_;
  Sidebar* sidebar_;
  QStackedWidget* pages_;
  // The page of each section that has one of its own (Home, Reading, Practice, Profile).
  std::map<LibrarySection::Page, QWidget*> sectionPages_;
  WordListPage* wordList_;
  QPointer<QDialog> newReading_;
  decltype(LibraryParts::newReading) makeNewReading_;
};

}  // namespace dravin
