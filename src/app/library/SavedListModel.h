#pragma once

#include <QAbstractListModel>

#include <optional>
#include <vector>

#include "app/library/LibraryRows.h"
#include "core/library/ItemDetail.h"

namespace dravin {

class LibraryModel;
struct LookupRow;
struct SavedRow;

// The rows of the Saved page's list: "Keep coming back to" with the first
// few texts looked up again and again (when there are any), then every
// saved item the search leaves, newest first. Headings are rows that
// cannot be selected. Follows the library model; no widgets.
class SavedListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using RowKind = LibraryRows::RowKind;

  explicit SavedListModel(LibraryModel& library, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  RowKind kindAt(int row) const;
  // What a row selects: `.lookup` for a revisit, `.saved` for an item.
  std::optional<LibrarySelection> selectionAt(int row) const;
  // The row that selects `selection`, or -1.
  int rowOf(const std::optional<LibrarySelection>& selection) const;
  const LookupRow* revisitAt(int row) const;

 private:
  void rebuild();

  struct Entry {
    RowKind kind;
    QString heading;
    const LookupRow* revisit = nullptr;
    const SavedRow* saved = nullptr;
  };
  LibraryModel& library_;
  std::vector<Entry> entries_;
  int firstSaved_ = 0;
};

}  // namespace dravin
