#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/language/LanguagePair.h"
#include "core/source/Source.h"
#include "platform/store/Container.h"

namespace dravin {

class Analytics;
class Capture;
class CaptureLanguage;
class Defaults;
class DictionaryService;
class OneTimePasses;
class Language;
class LearnerLanguage;
class LemmaLanguages;
class Lookup;
class SavedSentence;
class SyncRequester;
class Word;

namespace store {
class SaveFault;
}

// The notebook's one local store: it opens the container with the fourteen
// record types and its one-time clean-ups, saves captured selections as
// words (one per lemma) or as saved sentences, counts lookups and fetches
// definitions. GUI thread only; every write goes through the main context.
class Store : public QObject {
  Q_OBJECT

 public:

  // What `save` and `existing` give.
  struct SaveResult {
    enum class Case { Word, Sentence, Refused };
    Case kind = Case::Refused;
    store::Ref<Word> word;
    store::Ref<SavedSentence> sentence;

    static SaveResult ofWord(store::Ref<Word> w) { return {Case::Word, std::move(w), nullptr}; }
    static SaveResult ofSentence(store::Ref<SavedSentence> s) { return {Case::Sentence, nullptr, std::move(s)}; }
    static SaveResult refused() { return {}; }
  };

  // What the store works with; each outlives it.
  struct Services {
    Defaults& defaults;
    const LearnerLanguage& learnerLanguage;
    const Language& language;
    const LemmaLanguages& lemmas;
    DictionaryService& dictionary;
    SyncRequester& sync;
    Analytics& analytics;
    // Grades a word captured again (the review scheduler's rule); the
    // store saves afterwards.
    std::function<void(Word& word, const QDateTime& now)> gradeRecapture;
  };

  // The application's file, $XDG_DATA_HOME/Dravin/Notebook.store.
  static QString defaultPath();

  // Opens the store at `path`, running the one-time clean-ups. Null, with
  // the reason, when the file cannot be opened. `fault` goes to the
  // container (tests fail saves with it).
  static std::unique_ptr<Store> open(const QString& path, Services services, QString* error,
                                     store::SaveFault* fault = nullptr);
  ~Store() override;

  store::Container& container() { return *container_; }
  store::Context& context() { return container_->mainContext(); }

  SaveResult save(const QString& text, const std::optional<QString>& translation, const std::optional<Source>& source,
                  const std::optional<QString>& sentence, const std::optional<QUuid>& readingID);
  std::optional<SaveResult> existing(const QString& text);
  store::Ref<Lookup> recordLookup(const QString& text, const std::optional<Source>& source);
  // Caches a translation of `text` from `source` into `target` on the
  // text's lookup (none: nothing is written); a failed save is ignored.
  void setTranslation(const QString& translation, const QString& text, const QString& source, const QString& target);
  store::Ref<Lookup> lookup(const QString& key);
  // Fetches and applies the word's dictionary entry; the outcome is the
  // word's definition state. Never fails for the caller.
  QCoro::Task<void> define(store::Ref<Word> word);
  LanguagePair pair(const QString& text, const std::optional<QString>& sentence = std::nullopt);

  // The one-time passes over a notebook an earlier build wrote (private
  // titles, invisible lookups, handwriting images: OneTimePasses), on the
  // event loop in slices: the launch starts them once its window or tray
  // icon is up. They stop when the store goes. Tests wait on them.
  void startOneTimePasses();
  bool oneTimePassesRunning() const;
  // Benchmarks measure saving without the definition it starts.
  void setDefinesNewWords(bool on) { definesNewWords_ = on; }

 signals:
  // After each successful save: the record types that changed. What a save
  // wrote, record by record, is the context's recordsSaved.
  void changed(const QStringList& typeNames);

 private:
  Store(std::unique_ptr<store::Container> container, Services services);
  // The steps of saving a selection.
  SaveResult saveSentence(const QString& text, const std::optional<QString>& translation,
                          const std::optional<Source>& source);
  // The lemma key a selected text is stored under; empty when it is refused.
  QString wordKey(const QString& text, const CaptureLanguage& language) const;
  // The word already kept under the key, or written apart under it.
  store::Ref<Word> wordFor(const QString& key, const CaptureLanguage& language);
  // A capture of a word already kept: graded again as a recapture.
  void recapture(const store::Ref<Word>& word, const std::shared_ptr<Capture>& capture, const QDateTime& now);
  store::Ref<Word> newWord(const QString& key, const CaptureLanguage& language,
                           const std::shared_ptr<Capture>& capture, const QDateTime& now);
  // After the save: analytics, a sync run, and the definition of a word that has none.
  void announceCapture(const store::Ref<Word>& word, const QString& input, bool isMerge);

  std::unique_ptr<store::Container> container_;
  Services services_;
  bool definesNewWords_ = true;
  // Last, so that it stops before the context it works on goes.
  std::unique_ptr<OneTimePasses> passes_;
};

}  // namespace dravin
