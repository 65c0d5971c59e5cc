#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

#include "core/reading/NewReadingRequest.h"
#include "core/library/ItemDetail.h"
#include "core/notebook/Saved.h"
#include "platform/store/Record.h"

namespace dravin {

class StoredReading;
class Word;

// The pages of the main window. `Source` lists the lookups made in one
// place, named by the place's short name.
struct LibrarySection {
  enum class Page { Home, Readings, Review, LookedUp, Saved, Profile, Source };
  Page page = Page::Home;
  QString source;  // Source only

  static LibrarySection of(Page page) { return LibrarySection{page, {}}; }
  static LibrarySection place(const QString& shortName) { return LibrarySection{Page::Source, shortName}; }
  bool operator==(const LibrarySection&) const = default;
};

// The item whose detail the list pages show: a saved word or sentence by its
// `Saved` key, or a looked-up text by its `Lookup` key.
using RouterSelection = LibrarySelection;

// The main window's one navigation state and the switchboard between the
// views and the shell: which page shows, what is selected, two one-shot
// requests, a link waiting to become a reading, and five actions the shell
// installs at launch so that views reach windows and the card without
// knowing the shell. Nothing of it is kept between launches. GUI thread.
class Router : public QObject {
  Q_OBJECT

 public:
  using OpenReaderAction = std::function<void(const store::Ref<StoredReading>&)>;
  using LookUpAction = std::function<void(const QString&)>;
  using AskAction = std::function<void(const store::Ref<Word>&)>;
  using ReadLinkAction = std::function<void(const QUrl&)>;
  using OpenAction = std::function<void(const std::optional<Saved>&, bool keepSelection)>;

  explicit Router(QObject* parent = nullptr);

  // None shows Home too (the sidebar's selection can be cleared).
  const std::optional<LibrarySection>& section() const { return section_; }
  void setSection(const std::optional<LibrarySection>& section);
  const std::optional<RouterSelection>& selected() const { return selected_; }
  void setSelected(const std::optional<RouterSelection>& selected);
  const std::optional<QString>& pendingLink() const { return pendingLink_; }
  void setPendingLink(const std::optional<QString>& link);
  const std::optional<NewReadingRequest>& newReading() const { return newReading_; }
  void setNewReading(const std::optional<NewReadingRequest>& request);
  bool practiceRequested() const { return practiceRequested_; }
  void setPracticeRequested(bool requested);

  // With an item: the Saved page with that item selected. Without: Home,
  // the selection left as it was.
  void show(const std::optional<Saved>& saved);

  // The actions. Each does nothing until the shell installs its own.
  void openReader(const store::Ref<StoredReading>& reading) const { openReader_(reading); }
  void lookUp(const QString& text) const { lookUp_(text); }
  void ask(const store::Ref<Word>& word) const { ask_(word); }
  void readLink(const QUrl& url) const { readLink_(url); }
  void open(const std::optional<Saved>& saved, bool keepSelection) const { open_(saved, keepSelection); }

  struct Actions {
    OpenAction open;
    OpenReaderAction openReader;
    LookUpAction lookUp;
    ReadLinkAction readLink;
    AskAction ask;
  };
  // Replaces the five actions, in the order open, openReader, lookUp,
  // readLink, ask; an empty one stays doing nothing.
  void install(Actions actions);

 signals:
  void sectionChanged();
  void selectedChanged();
  void pendingLinkChanged();
  void newReadingChanged();
  void practiceRequestedChanged();

 private:
  std::optional<LibrarySection> section_ = LibrarySection::of(LibrarySection::Page::Home);
  std::optional<RouterSelection> selected_;
  std::optional<QString> pendingLink_;
  std::optional<NewReadingRequest> newReading_;
  bool practiceRequested_ = false;

  OpenReaderAction openReader_ = [](const store::Ref<StoredReading>&) {};
  LookUpAction lookUp_ = [](const QString&) {};
  AskAction ask_ = [](const store::Ref<Word>&) {};
  ReadLinkAction readLink_ = [](const QUrl&) {};
  OpenAction open_ = [](const std::optional<Saved>&, bool) {};
};

}  // namespace dravin
