#pragma once

#include <QObject>
#include <QTimer>

#include <vector>

#include "core/library/ShelfRules.h"
#include "platform/store/Record.h"

namespace dravin {

class ReadingRemoval;
class Store;
class StoredReading;
class Word;
namespace store {
class SavedRecords;
}

// The readings shelf over the notebook: every reading by last opening with
// each series once, split into what is still to read and what is finished,
// and how many words were saved from each. Read again once per turn of the
// event loop after a save that wrote or deleted a reading, a word or a
// capture. Deleting goes through `ReadingRemoval`. No widgets; GUI thread.
class ShelfModel : public QObject {
  Q_OBJECT

 public:
  ShelfModel(Store& store, ReadingRemoval& removal, QObject* parent = nullptr);

  const std::vector<store::Ref<StoredReading>>& shelf() const { return shelf_; }
  const ShelfRules::Split& lists() const { return split_; }
  int savedCount(const store::Ref<StoredReading>& reading) const;

  // Deletes the reading, or its whole series; false when it was not saved.
  bool remove(const store::Ref<StoredReading>& reading);

  void refresh();
  bool refreshPending() const { return refresh_.isActive(); }

 signals:
  void changed();

 private:
  void noteSaved(const store::SavedRecords& records);

  Store& store_;
  ReadingRemoval& removal_;
  std::vector<store::Ref<StoredReading>> readings_;
  std::vector<store::Ref<Word>> words_;
  std::vector<store::Ref<StoredReading>> shelf_;
  ShelfRules::Split split_;
  QTimer refresh_;
};

}  // namespace dravin
