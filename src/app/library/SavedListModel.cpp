/*
 * Lays out the Saved page as one flat list: an optional block of revisits between two headings,
 * then the saved items. Each savedChanged signal rebuilds it inside a model reset, and the other
 * methods read the entries and the index where the saved items begin. An entry's kind says which
 * of its pointers is set, and the code relies on that when it follows one. The rows pointed to are
 * not owned here.
 */
#include "app/library/SavedListModel.h"

#include "app/library/LibraryModel.h"
#include "core/library/LibraryTexts.h"

namespace dravin {

using namespace LibraryRows;

SavedListModel::SavedListModel(LibraryModel& library, QObject* parent) : QAbstractListModel(parent), library_(library) {
  connect(&library_, &LibraryModel::savedChanged, this, &SavedListModel::rebuild);
  rebuild();
}

void SavedListModel::rebuild() {
  beginResetModel();
  entries_.clear();
  const std::vector<const LookupRow*> revisits = library_.revisitsShown();
  const std::vector<const SavedRow*>& saved = library_.savedShown();
  entries_.reserve(saved.size() + revisits.size() + 2);
  // Without revisits both headings are left out, and the list starts straight with the saved
  // items.
  if (!revisits.empty()) {
    entries_.push_back(Entry{RowKind::Heading, QStringLiteral("Keep coming back to"), nullptr, nullptr});
    for (const LookupRow* row : revisits) entries_.push_back(Entry{RowKind::Revisit, {}, row, nullptr});
    entries_.push_back(Entry{RowKind::Heading, QStringLiteral("Saved"), nullptr, nullptr});
  }
  // Marks the border between the two parts. Three revisits and their two headings make it 5;
  // without revisits it is 0.
  firstSaved_ = int(entries_.size());
  for (const SavedRow* row : saved) entries_.push_back(Entry{RowKind::Saved, {}, nullptr, row});
  endResetModel();
}

int SavedListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(entries_.size());
}

// A row out of range counts as a heading, so callers need no check of their own before they treat
// it as not selectable.
SavedListModel::RowKind SavedListModel::kindAt(int row) const {
  if (row < 0 || row >= int(entries_.size())) return RowKind::Heading;
  return entries_[size_t(row)].kind;
}

QVariant SavedListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(entries_.size())) return {};
  const Entry& entry = entries_[size_t(index.row())];
  switch (role) {
    case KindRole: return int(entry.kind);
    case Qt::AccessibleTextRole:
    case Qt::DisplayRole:
    case TextRole:
      switch (entry.kind) {
        case RowKind::Heading:
        // rebuild makes no Lookup entries; the case shares the heading's answer to keep the switch
        // complete.
        case RowKind::Lookup: return entry.heading;
        case RowKind::Revisit: return entry.revisit->text;
        case RowKind::Saved: return entry.saved->text;
      }
      return {};
    case DetailRole:
      switch (entry.kind) {
        case RowKind::Heading:
        case RowKind::Lookup: return {};
        case RowKind::Revisit: return LibraryTexts::revisitLine(entry.revisit->translation, entry.revisit->count);
        case RowKind::Saved:
          if (entry.saved->gloss) return *entry.saved->gloss;
          // A word whose meaning has not arrived; a sentence without a translation shows nothing.
          return entry.saved->sentence ? QString() : QStringLiteral("Looking up the meaning");
      }
      return {};
    // The kind is tested first because `saved` is null on headings and revisits.
    case SentenceRole: return entry.kind == RowKind::Saved && entry.saved->sentence;
    default: return {};
  }
}

Qt::ItemFlags SavedListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  if (kindAt(index.row()) == RowKind::Heading) return Qt::ItemIsEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

std::optional<LibrarySelection> SavedListModel::selectionAt(int row) const {
  if (row < 0 || row >= int(entries_.size())) return std::nullopt;
  const Entry& entry = entries_[size_t(row)];
  switch (entry.kind) {
    case RowKind::Heading:
    case RowKind::Lookup: return std::nullopt;
    case RowKind::Revisit: return LibrarySelection::lookup(entry.revisit->key);
    case RowKind::Saved: return LibrarySelection::saved(entry.saved->key);
  }
  return std::nullopt;
}

// The kind of selection decides which part is searched, so a text that is both a revisit and a
// saved item is found in the right one.
int SavedListModel::rowOf(const std::optional<LibrarySelection>& selection) const {
  if (!selection) return -1;
  if (selection->kind == LibrarySelection::Kind::Lookup) {
    for (int row = 0; row < firstSaved_; ++row) {
      const Entry& entry = entries_[size_t(row)];
      // The headings lie in this part too and have no revisit to compare.
      if (entry.kind == RowKind::Revisit && entry.revisit->key == selection->key) return row;
    }
    return -1;
  }
  for (int row = firstSaved_; row < int(entries_.size()); ++row) {
    // From firstSaved_ on each entry is a saved item, so the pointer needs no check.
    if (entries_[size_t(row)].saved->key == selection->key) return row;
  }
  return -1;
}

// Null for headings and saved items as well as for rows out of range.
const LookupRow* SavedListModel::revisitAt(int row) const {
  if (row < 0 || row >= int(entries_.size())) return nullptr;
  return entries_[size_t(row)].revisit;
}

}  // namespace dravin
