#pragma once

#include <QHash>
#include <QIcon>
#include <QListView>
#include <QStyledItemDelegate>

#include <optional>

#include "core/library/ItemDetail.h"

namespace dravin {

class EmptyNote;
class LibraryModel;
class PlaceListModel;
class Router;
class SavedListModel;
class SiteIcon;
struct Source;

// A list pane of the library: its rows select through the router, a
// selection the router holds is shown when its row is listed, and a note
// stands over the list while it has nothing to show.
class LibraryList : public QListView {
  Q_OBJECT

 public:
  LibraryList(LibraryModel& library, Router& router, QWidget* parent = nullptr);

  EmptyNote* emptyNote() const { return note_; }
  // Selects the row, as a click does.
  void choose(int row);

 protected:
  // What a row selects, and the row that selects a selection (-1 for none).
  virtual std::optional<LibrarySelection> selectionAt(int row) const = 0;
  virtual int rowOf(const std::optional<LibrarySelection>& selection) const = 0;
  // Whether the note shows, and its texts.
  virtual bool isEmpty() const = 0;
  virtual void writeNote(EmptyNote& note) const = 0;

  // After the model's rows changed.
  virtual void rowsRebuilt();
  void showRouterSelection();
  void resizeEvent(QResizeEvent* event) override;

  LibraryModel& library_;
  Router& router_;

 private:
  void placeNote();
  EmptyNote* note_;
  bool following_ = false;
};

// The Saved page's list: "Keep coming back to" with a Save button on each
// row, then the saved items, a chip on each sentence.
class SavedList : public LibraryList {
  Q_OBJECT

 public:
  SavedList(LibraryModel& library, Router& router, QWidget* parent = nullptr);

  SavedListModel& rows() const { return *model_; }
  // The Save button of a "Keep coming back to" row; null for other rows.
  QWidget* saveButton(int row) const;

 protected:
  std::optional<LibrarySelection> selectionAt(int row) const override;
  int rowOf(const std::optional<LibrarySelection>& selection) const override;
  bool isEmpty() const override;
  void writeNote(EmptyNote& note) const override;
  void rowsRebuilt() override;

 private:
  SavedListModel* model_;
};

// A place page's list: the place's lookups under their days, each with its
// saved dot, its count and its source's badge.
class PlaceList : public LibraryList {
  Q_OBJECT

 public:
  PlaceList(LibraryModel& library, Router& router, SiteIcon& sites, QWidget* parent = nullptr);

  PlaceListModel& rows() const { return *model_; }

 protected:
  std::optional<LibrarySelection> selectionAt(int row) const override;
  int rowOf(const std::optional<LibrarySelection>& selection) const override;
  bool isEmpty() const override;
  void writeNote(EmptyNote& note) const override;

 private:
  PlaceListModel* model_;
};

// How the library's list rows are drawn: headings, two-line rows, the
// selection's ground.
class LibraryRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  LibraryRowDelegate(SiteIcon* sites, QObject* parent);

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  static constexpr int kInset = 8;  // between the pane's edge and a row's ground

 private:
  const QIcon& appIcon(const QString& desktopID) const;
  void paintBadge(QPainter& painter, const QRectF& box, const Source& source) const;

  SiteIcon* sites_;
  mutable QHash<QString, QIcon> appIcons_;
};

}  // namespace dravin
