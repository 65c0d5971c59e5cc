/*
 * Stands in for both the panel's and the launch's routes and opens nothing. Each override ends in
 * note(), which appends one line to calls; those that are given a place, a selection or a reading
 * store it first, so a test can check the object as well as the line.
 */
#pragma once

#include <QStringList>

#include <functional>

#include "app/shell/DebugLaunch.h"
#include "app/traypanel/PanelRoutes.h"

namespace dravin::test {

// Routes that write down each call, in order, as one line; `closes` is asked
// at each call how often the window was told to close by then.
class RecordingRoutes : public PanelRoutes, public LaunchRoutes {
 public:
  // Answers 0 until a test puts its own counter here.
  std::function<int()> closes = [] { return 0; };
  QStringList calls;
  std::vector<LibraryPlace> places;
  std::vector<Selection> cards;
  // The reading of the latest call, from openReader or openReaderBehind; an earlier one is
  // replaced.
  store::Ref<StoredReading> reader;

  void lookUp(const QString& text) override { note(QStringLiteral("lookUp ") + text); }
  void readLink(const QUrl& url) override { note(QStringLiteral("readLink ") + url.toString()); }
  void openReader(const store::Ref<StoredReading>& reading) override {
    reader = reading;
    note(QStringLiteral("openReader ") + reading->title);
  }
  void select(const LibraryPlace& place) override {
    places.push_back(place);
    note(QStringLiteral("select"));
  }
  void openMainWindow() override { note(QStringLiteral("openMainWindow")); }
  void openSettings() override { note(QStringLiteral("openSettings")); }
  void checkForUpdates() override { note(QStringLiteral("checkForUpdates")); }
  void quit() override { note(QStringLiteral("quit")); }
  void openLibrary(bool behind) override { note(behind ? QStringLiteral("openLibrary behind") : QStringLiteral("openLibrary")); }
  void showCard(const Selection& selection) override {
    cards.push_back(selection);
    note(QStringLiteral("showCard ") + selection.text);
  }
  void openReaderBehind(const store::Ref<StoredReading>& reading) override {
    reader = reading;
    note(QStringLiteral("openReader behind ") + reading->title);
  }

 private:
  // The count is taken during the call, which shows the order of the two: "quit (closed 1)" means
  // the window had been told to close before quit was called.
  void note(const QString& call) { calls << QStringLiteral("%1 (closed %2)").arg(call).arg(closes()); }
};

}  // namespace dravin::test
