#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

#include "app/shell/DeveloperHooks.h"
#include "core/activity/DayActivity.h"
#include "core/capture/Selection.h"
#include "core/capture/SourceReader.h"
#include "core/notebookstore/Store.h"
#include "core/notebook/StoredReading.h"
#include "core/reading/NewReadingRequest.h"
#include "core/reading/ReadingMaker.h"
#include "platform/accessibility/Accessibility.h"
#include "platform/defaults/DeveloperSwitches.h"

namespace dravin {

// What the developer switches drive in the shell: the main window's page and
// selection, the main window itself and the word card.
class LaunchRoutes {
 public:
  virtual ~LaunchRoutes() = default;
  virtual void select(const LibraryPlace& place) = 0;
  // Makes the main window if needed; `behind` orders it behind the other
  // windows (sized by "dravin-mac-window-width" and "-height") without
  // activating it, else brings it to the front.
  virtual void openLibrary(bool behind) = 0;
  virtual void showCard(const Selection& selection) = 0;
  // Opens a reading in its reader window behind the other windows.
  virtual void openReaderBehind(const store::Ref<StoredReading>& reading) = 0;
};

// The last step of the launch: brings the application up in the state the
// developer switches ask for. At most one hook runs, the first set of
// "dravin-mac-show", "-ax-probe", "-open", "-read", "-lookup".
class DebugLaunch : public QObject, public DeveloperHooks {
  Q_OBJECT
 public:
  enum class Hook { None, Show, Probe, Open, Read, Lookup };

  struct Parts {
    const DeveloperSwitches& switches;
    LaunchRoutes& routes;
    Store& store;
    Accessibility& accessibility;
    SourceReader& sourceReader;
    // The developer windows of "dravin-mac-show" = "settings" and "panel".
    std::function<std::unique_ptr<QWidget>()> makeSettings;
    std::function<std::unique_ptr<QWidget>()> makePanel;
    // Standard output and error, and the end of the process.
    std::function<void(const QString&)> print = printLine;
    std::function<void(const QString&)> printError = printErrorLine;
    std::function<void(int)> exit = exitLoop;
    std::chrono::milliseconds probeInterval = std::chrono::seconds(1);
    // A reading maker for "dravin-mac-read", and the new-reading dialog's
    // request for "dravin-mac-new"; without them the switch says its page
    // is missing.
    std::function<std::unique_ptr<ReadingMaker>()> makeMaker = nullptr;
    std::function<void(const NewReadingRequest&)> newReading = nullptr;
  };

  explicit DebugLaunch(Parts parts, QObject* parent = nullptr);
  ~DebugLaunch() override;

  // Runs the first hook whose switch is set; the probe starts on the next
  // turn of the event loop. Returns the hook that ran.
  Hook debugLookup();
  void run() override { debugLookup(); }

  // A line on standard output (flushed at once, for the reader of a pipe)
  // and on standard error; the event loop's end with a status.
  static void printLine(const QString& line);
  static void printErrorLine(const QString& line);
  static void exitLoop(int status);

  QWidget* debugWindow() const { return debugWindow_.get(); }

 private:
  void show(const QString& page);
  QCoro::Task<void> probe(QString target);
  void open(const QString& title);
  void lookup(const QString& text);
  void missingPage(const QString& key);
  QCoro::Task<void> read(QString link);

  Parts parts_;
  std::unique_ptr<QWidget> debugWindow_;
};

}  // namespace dravin
