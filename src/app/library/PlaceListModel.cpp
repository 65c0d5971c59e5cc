/*
 * Turns the lookups the library model shows for a place into flat list rows, with a day heading
 * before each group. Every placeChanged signal runs a full rebuild inside a model reset, and the
 * questions asked by row then read the entries it left. An entry with a null lookup is a heading;
 * the others hold pointers to rows this model does not own, so they must be rebuilt whenever the
 * library's rows change.
 */
#include "app/library/PlaceListModel.h"

#include "app/library/LibraryModel.h"
#include "core/library/LibraryTexts.h"

namespace dravin {

using namespace LibraryRows;

namespace {

// How many rows' keys are asked about at once when a row's dot is drawn:
// about a screenful either side.
constexpr int kSavedAskedAround = 64;

}  // namespace

PlaceListModel::PlaceListModel(LibraryModel& library, QObject* parent) : QAbstractListModel(parent), library_(library) {
  connect(&library_, &LibraryModel::placeChanged, this, &PlaceListModel::rebuild);
  rebuild();
}

void PlaceListModel::rebuild() {
  beginResetModel();
  entries_.clear();
  const std::vector<const LookupRow*>& rows = library_.placeShown();
  entries_.reserve(rows.size() + 8);
  std::vector<QDateTime> times;
  times.reserve(rows.size());
  // Kept parallel to `rows`, because the groups come back as index ranges into it. With ranges 0
  // to 1 and 2 to 2, three lookups become five entries: heading, two rows, heading, one row.
  for (const LookupRow* row : rows) times.push_back(row->lastAt);
  for (const DayGroup& group : dayGroups(times, library_.now(), library_.dates())) {
    entries_.push_back(Entry{group.title, nullptr});
    for (size_t i = group.first; i < group.first + group.count; ++i) entries_.push_back(Entry{{}, rows[i]});
  }
  endResetModel();
}

int PlaceListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(entries_.size());
}

bool PlaceListModel::isHeading(int row) const {
  return row >= 0 && row < int(entries_.size()) && entries_[size_t(row)].lookup == nullptr;
}

const LookupRow* PlaceListModel::lookupAt(int row) const {
  if (row < 0 || row >= int(entries_.size())) return nullptr;
  return entries_[size_t(row)].lookup;
}

QVariant PlaceListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(entries_.size())) return {};
  const Entry& entry = entries_[size_t(index.row())];
  // Answered before headings branch off, since both sorts of row have a kind; after this a heading
  // answers only for its text.
  if (role == KindRole) return int(entry.lookup == nullptr ? LibraryRows::RowKind::Heading : LibraryRows::RowKind::Lookup);
  if (entry.lookup == nullptr) {
    return role == Qt::DisplayRole || role == TextRole || role == Qt::AccessibleTextRole ? QVariant(entry.heading)
                                                                                         : QVariant();
  }
  const LookupRow& lookup = *entry.lookup;
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case TextRole: return lookup.text;
    case TranslationRole: return lookup.translation ? QVariant(*lookup.translation) : QVariant();
    case TimesRole: {
      const std::optional<QString> mark = LibraryTexts::timesMark(lookup.count);
      return mark ? QVariant(*mark) : QVariant();
    }
    case SavedRole: {
      const int row = index.row();
      // The function hands over the keys around this row, so that neighbours can be asked about
      // together. Row 100 of a long list gives rows 36 to 163; row 10 starts at 0. Headings in the
      // span have no key and are skipped.
      return library_.isSaved(lookup.key, [this, row] {
        QSet<QString> keys;
        const int last = std::min(int(entries_.size()), row + kSavedAskedAround);
        for (int r = std::max(0, row - kSavedAskedAround); r < last; ++r) {
          if (const LookupRow* around = entries_[size_t(r)].lookup) keys.insert(around->key);
        }
        return keys;
      });
    }
    case SourceRole: return lookup.sourceData ? QVariant(*lookup.sourceData) : QVariant();
    default: return {};
  }
}

Qt::ItemFlags PlaceListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  if (isHeading(index.row())) return Qt::ItemIsEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

std::optional<LibrarySelection> PlaceListModel::selectionAt(int row) const {
  const LookupRow* lookup = lookupAt(row);
  if (lookup == nullptr) return std::nullopt;
  return LibrarySelection::lookup(lookup->key);
}

// Searches from the top for the lookup's key. A selection of a saved item gives -1, as does a key
// the current rows lack.
int PlaceListModel::rowOf(const std::optional<LibrarySelection>& selection) const {
  if (!selection || selection->kind != LibrarySelection::Kind::Lookup) return -1;
  for (int row = 0; row < int(entries_.size()); ++row) {
    const LookupRow* lookup = entries_[size_t(row)].lookup;
    if (lookup != nullptr && lookup->key == selection->key) return row;
  }
  return -1;
}

}  // namespace dravin
