#pragma once

#include <QWidget>

#include <optional>

#include "app/library/DetailPages.h"
#include "app/widgets/Shadow.h"

class QStackedLayout;

namespace dravin {

class LibraryModel;
class PageHeader;
class PlaceList;
class Router;
class SavedList;

// A white pane with corners of 20 px, its shadow drawn by the page under it.
class Pane : public QWidget {
  Q_OBJECT

 public:
  explicit Pane(QWidget* parent = nullptr);
  static constexpr qreal kRadius = 20;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The Saved page and the place pages: a header with the page's title and
// subtitle, the list on the left (330 px) and the detail of the selection
// on the right. When the page is shown, and whenever its first row
// changes, the router's selection is kept while it still names something
// in the notebook, else the first row is selected.
class WordListPage : public QWidget {
  Q_OBJECT

 public:
  WordListPage(LibraryModel& library, Router& router, DetailParts parts, QWidget* parent = nullptr);

  // The Saved page, or the page of one place.
  void showSaved();
  void showPlace(const QString& name);

  PageHeader* header() const { return header_; }
  SavedList* savedList() const { return saved_; }
  PlaceList* placeList() const { return place_; }
  ItemDetailPane* detail() const { return detail_; }

  static constexpr int kListWidth = 330;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void showHeader();
  // The first-row rule, when the page or its first row changes.
  void settle();

  LibraryModel& library_;
  Router& router_;
  PageHeader* header_;
  Pane* listPane_;
  Pane* detailPane_;
  QStackedLayout* lists_;
  SavedList* saved_;
  PlaceList* place_;
  ItemDetailPane* detail_;
  bool placeShown_ = false;
  // The page's first row when the selection last settled; none right after
  // the page came up.
  std::optional<std::optional<LibrarySelection>> first_;
  ShadowPicture listShadow_;
  ShadowPicture detailShadow_;
};

}  // namespace dravin
