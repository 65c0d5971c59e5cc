#pragma once

#include <QHash>
#include <QStringList>

#include "platform/accessibility/Accessibility.h"

namespace dravin {

// An element of an in-memory tree for tests; each field is what the
// element shows, nothing meaning the element lacks it.
class FakeElement : public AccessibleElement, public std::enable_shared_from_this<FakeElement> {
 public:
  static std::shared_ptr<FakeElement> make(QString role = {});

  QString roleName;
  std::optional<QString> title;
  std::optional<QString> value;  // the text interface's whole text
  std::optional<TextRange> selected;
  QHash<int, QString> granules;  // TextGranularity as int -> string at any offset
  QHash<QString, QString> document;

  // Appends `child` and makes this its parent; returns the child.
  std::shared_ptr<FakeElement> add(std::shared_ptr<FakeElement> child);

  QString role() const override { return roleName; }
  std::optional<QString> name() const override { return title; }
  Element parent() const override { return parent_.lock(); }
  int childCount() const override { return static_cast<int>(children_.size()); }
  Element child(int index) const override;
  std::optional<int> characterCount() const override;
  std::optional<QString> text(int start, int end) const override;
  std::optional<TextRange> selection() const override { return selected; }
  std::optional<QString> textAt(int offset, TextGranularity granularity) const override;
  std::optional<QString> documentAttribute(const QString& name) const override;

 private:
  std::weak_ptr<FakeElement> parent_;
  QList<std::shared_ptr<FakeElement>> children_;
};

// Accessibility for tests: applications and their trees set up by the test.
class FakeAccessibility : public Accessibility {
 public:
  struct App {
    Application app;
    Element focused;
    Element window;
    QList<Element> windows;
    std::optional<QString> title;  // the window system's title
  };

  bool busEnabled = true;
  std::optional<Application> front;
  QList<App> apps;
  QList<qint64> enabled;  // pids asked to build their trees, in order
  QStringList closed;     // titles asked to close
  int starts = 0;         // calls of start() while the bus is on
  QList<qint64> pseudoTerminals;  // pids that hold a pseudo-terminal

  // Reports a window activation to the watcher, as the desktop would.
  void activate(const Application& app);

  // Work for the bus runs at once, on the caller's thread.
  void runOnBus(std::function<void()> work) override { work(); }
  bool isBusEnabled() override { return busEnabled; }
  bool start() override;
  std::optional<Application> frontmost() override { return front; }
  QList<Application> running() override;
  Element focusedElement(const Application& app) override;
  Element focusedWindow(const Application& app) override;
  QList<Element> windows(const Application& app) override;
  std::optional<QString> windowTitle(const Application& app) override;
  bool holdsPseudoTerminal(const Application& app) override { return pseudoTerminals.contains(app.pid); }
  bool enable(const Application& app) override;
  bool closeWindow(const Application& app, const QString& title) override;
  void watchActivations(std::function<void(const Application&)> handler) override;

 private:
  const App* find(const Application& app) const;
  std::function<void(const Application&)> watcher_;
};

}  // namespace dravin
