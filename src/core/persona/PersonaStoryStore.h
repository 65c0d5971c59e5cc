#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

#include "core/persona/PersonaStory.h"

namespace dravin {

class Defaults;

// The one reader and writer of the persona story in the defaults: the
// current story ("v2.personaStory") and the kept chapters
// ("v2.personaChapters"), each JSON stored as bytes. Nothing is cached:
// every operation reads the file's values afresh. GUI thread only.
//
// A chapter list in which some chapters do not read (a reason or rating
// written by a newer version, a damaged entry) keeps the rest: the
// unreadable entries are skipped and logged, and their JSON is kept under
// "v2.personaChapters.unreadable" before anything writes the list, so a
// later version can still find them. Reading never writes the list back;
// only an operation that changes it does. The lone story of an older
// version becomes chapter 1 only when no list is stored at all.
class PersonaStoryStore : public QObject {
  Q_OBJECT

 public:
  // At most this many chapters are kept: the newest.
  static constexpr int kKeptChapters = 30;

  explicit PersonaStoryStore(Defaults& defaults, QObject* parent = nullptr);

  // The current story; none when none is stored or it does not read.
  std::optional<PersonaStory> load() const;
  // The kept chapters in stored order (oldest first).
  QList<PersonaChapter> chapters();
  // The story to continue from in `target`: that of the newest chapter
  // whose story is not empty, when it was written in `target`.
  std::optional<PersonaStory> previous(const QString& target);
  // Appends a new chapter of the story, which becomes the current story.
  PersonaChapter save(const PersonaStory& story, const std::optional<QString>& version);
  // Chapters that still have to go up.
  QList<PersonaChapter> pending();
  // After an upload of `pushed` (what pending() gave): clears the mark of
  // each kept chapter that is still exactly what went up.
  void markPushed(const QList<PersonaChapter>& pushed);
  // Chapters pulled from the backend: new ones are added, kept ones
  // replaced unless they have changes of their own still to go up. The
  // newest chapter's story becomes the current story.
  void merge(const QList<PersonaChapter>& pulled);
  // Stores the list ordered by the time each story was written (stable),
  // the newest kKeptChapters of it; with `touchLatest`, the newest
  // chapter's story becomes the current story.
  void write(const QList<PersonaChapter>& chapters, bool touchLatest);

 signals:
  // The stored story or chapter list changed.
  void storyChanged();
  void chaptersChanged();

 private:
  struct Read {
    QList<PersonaChapter> chapters;
    bool stored = false;  // a value was stored under the key, readable or not
  };
  Read read();
  // True when something was not kept yet.
  bool keepUnreadable(const QList<QJsonValue>& entries);

  Defaults& defaults_;
};

}  // namespace dravin
