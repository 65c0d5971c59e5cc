#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

#include "core/library/DateWords.h"
#include "core/library/ItemDetail.h"
#include "core/library/Places.h"
#include "core/library/SavedRows.h"
#include "platform/store/Context.h"

namespace dravin {

class Defaults;
class SavedSentence;
class Store;

// The state of the main window's library: the search text, the sidebar's
// places, the Saved page's rows and the lookups of the place shown. It
// follows the notebook: the row ids of each save's records are noted and
// the lists are brought up to date once, on the next turn of the event
// loop, from the rows that changed (a save rereads what it wrote, never the whole
// notebook). Typing in the search field narrows the rows it holds and asks
// the notebook nothing. No widgets; GUI thread.
class LibraryModel : public QObject {
  Q_OBJECT

 public:
  using Now = std::function<QDateTime()>;

  LibraryModel(Store& store, const Defaults& defaults, Now now, Calendar calendar, QObject* parent = nullptr);

  Store& store() { return store_; }
  QDateTime now() const { return now_(); }
  const DateWords& dates() const { return dates_; }
  // The capture shortcut's instruction in the empty notes: the stored
  // shortcut's, read again on the next turn after its key changes.
  const QString& shortcutPhrase() const { return shortcutPhrase_; }

  // The sidebar's search field, and the key the lists compare with it.
  const QString& search() const { return search_; }
  void setSearch(const QString& text);
  const QString& searchKey() const { return searchKey_; }
  bool searching() const { return !searchKey_.isEmpty(); }

  // The sidebar's "Where you read".
  const std::vector<Place>& places() const { return places_; }

  // The Saved page: the saved items the search leaves, newest first; the
  // texts looked up again and again (the first few the search leaves); its
  // subtitle and the selection it starts with.
  const std::vector<const SavedRow*>& savedShown() const { return savedShown_; }
  std::vector<const LookupRow*> revisitsShown() const;
  QString savedSubtitle() const;
  std::optional<LibrarySelection> savedFirst() const;
  qsizetype savedCount() const { return qsizetype(saved_.size()); }

  // A place page: the place whose lookups are held (none: no place page is
  // shown), the lookups the search leaves, newest first, and the page's
  // subtitle and first selection.
  void setPlace(const std::optional<QString>& name);
  const std::optional<QString>& place() const { return place_; }
  const std::vector<const LookupRow*>& placeShown() const { return placeShown_; }
  QString placeSubtitle() const;
  std::optional<LibrarySelection> placeFirst() const;
  // Whether a looked-up text is saved, asked of the notebook for a page of
  // keys at a time (`keys`, the rows being drawn) and kept until it changes.
  bool isSaved(const QString& lookupKey, const std::function<QSet<QString>()>& keys) const;

  // The detail pane.
  ItemDetail detail(const std::optional<LibrarySelection>& selection);
  bool isListed(const std::optional<LibrarySelection>& selection);

  // "Save" on a revisit or a lookup's page: the text with its translation
  // and source, no sentence and no reading. The store's answer is not
  // needed: the lists follow the save.
  void save(const QString& text, const std::optional<QString>& translation, const std::optional<Source>& source);
  // Deletes a saved sentence and saves (a failed save is logged and the
  // sentence stays gone from the lists); its lookups stay.
  void deleteSentence(const store::Ref<SavedSentence>& sentence);

  // Brings the lists up to date with what the saves since the last refresh
  // wrote, and the shortcut's phrase with the defaults. The next turn of the event loop after a save does it by itself.
  void refresh();
  // Whether the lists wait for the next turn of the event loop.
  bool refreshPending() const { return refresh_.isActive(); }

 signals:
  void searchChanged();
  void placesChanged();
  // The Saved page's rows, its revisits or what the search leaves of them.
  void savedChanged();
  // The place page's lookups, what the search leaves of them, or which are saved.
  void placeChanged();
  // After the lists: something in the notebook changed (the detail pane
  // looks at its records again).
  void notebookChanged();
  void shortcutChanged();

 private:
  void noteSaved(const store::SavedRecords& records);
  void noteDefault(const QString& key);
  void filterSaved();
  void filterPlace();
  void readPlace();

  Store& store_;
  const Defaults& defaults_;
  Now now_;
  DateWords dates_;
  QString search_;
  QString searchKey_;
  QString shortcutPhrase_;

  std::vector<Place> places_;
  std::vector<SavedRow> saved_;
  std::vector<const SavedRow*> savedShown_;
  std::vector<LookupRow> revisits_;
  std::vector<const LookupRow*> revisitsShown_;
  std::optional<QString> place_;
  std::vector<LookupRow> placeRows_;
  std::vector<const LookupRow*> placeShown_;
  mutable QHash<QString, bool> savedKeys_;

  // What the saves since the last refresh wrote.
  QSet<qint64> words_;
  QSet<qint64> sentences_;
  QSet<qint64> lookups_;
  bool capturesChanged_ = false;
  // A saved item or capture was deleted: the texts it answered to are not known.
  bool savedDeleted_ = false;
  bool anyChanged_ = false;
  bool shortcutChanged_ = false;
  QTimer refresh_;
};

}  // namespace dravin
