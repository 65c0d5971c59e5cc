#pragma once

#include <QAbstractListModel>

#include <optional>
#include <vector>

#include "app/library/LibraryRows.h"
#include "core/library/ItemDetail.h"

namespace dravin {

class LibraryModel;
struct LookupRow;

// The rows of a place page's list: the place's lookups the search leaves,
// newest first, under a heading for each day ("Today", "Yesterday", then
// the date). Headings are rows that cannot be selected. Whether a lookup is
// saved (its dot) is asked of the notebook only for the rows drawn. No
// widgets.
class PlaceListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit PlaceListModel(LibraryModel& library, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  bool isHeading(int row) const;
  const LookupRow* lookupAt(int row) const;
  std::optional<LibrarySelection> selectionAt(int row) const;
  int rowOf(const std::optional<LibrarySelection>& selection) const;

 private:
  void rebuild();

  struct Entry {
    QString heading;
    const LookupRow* lookup = nullptr;
  };
  LibraryModel& library_;
  std::vector<Entry> entries_;
};

}  // namespace dravin
