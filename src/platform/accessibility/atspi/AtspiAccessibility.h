#pragma once

#include <atomic>
#include <memory>

#include "platform/accessibility/Accessibility.h"

namespace dravin {

class AccessibilityBus;
class X11Windows;

// Accessibility on a Linux desktop: the active window and its client from
// X11, the application's tree from AT-SPI2. The accessibility bus is
// reached only once the desktop has switched it on.
//
// Every AT-SPI call runs on a thread of its own (the bus thread, one per
// process as AT-SPI's own state is: the `AccessibilityBus` it is given),
// where the bus's events are delivered too: a call into an application that is slow to answer holds up that
// thread, never the GUI thread. Calls made from
// another thread wait for the bus thread (tests and developer tools do
// that; the capture road hands its work over with runOnBus).
//
// In a Wayland session no client sees another's windows: the active window
// is the accessibility bus's frame with the ACTIVE state (followed through
// window:activate events), and X11 adds what it knows only for an XWayland
// window of the same process.
class AtspiAccessibility : public Accessibility {
 public:
  enum class Windows { X11, Wayland };
  explicit AtspiAccessibility(AccessibilityBus& bus, Windows windows = Windows::X11);
  ~AtspiAccessibility() override;

  void runOnBus(std::function<void()> work) override;
  bool isBusEnabled() override;
  bool start() override;
  std::optional<Application> frontmost() override;
  QList<Application> running() override;
  Element focusedElement(const Application& app) override;
  Element focusedWindow(const Application& app) override;
  QList<Element> windows(const Application& app) override;
  std::optional<QString> windowTitle(const Application& app) override;
  bool holdsPseudoTerminal(const Application& app) override;
  bool enable(const Application& app) override;
  bool closeWindow(const Application& app, const QString& title) override;
  void watchActivations(std::function<void(const Application&)> handler) override;

  struct State;
  class Bus;

 private:
  // All of these run on the bus thread.
  bool connect();
  std::optional<Application> frontmostOnBus();
  QList<Application> runningOnBus();
  Element focusedElementOnBus(const Application& app);
  Element focusedWindowOnBus(const Application& app);
  QList<Element> windowsOnBus(const Application& app);
  // The focused element as the bus or the tree says, before a page hands
  // its selection to a paragraph.
  Element focusedIn(const Application& app);
  std::optional<Application> activeFrame();
  QList<Application> busApplications();
  // The application of a process with a tree on the bus, as far as the bus
  // and the window system tell.
  Application applicationOf(qint64 pid, const QString& name);
  Element wrap(void* adopted) const;

  // Asks the bus launcher whether the bus is on, waiting for its answer.
  static std::optional<bool> askBusEnabled(int limitMs);

  Windows road_;
  std::shared_ptr<Bus> bus_;
  std::unique_ptr<X11Windows> windows_;
  std::unique_ptr<State> state_;
  // The launcher's last answer: -1 before the first.
  std::atomic<int> busEnabled_{-1};
};

// The thread every AT-SPI call of the process runs on. AT-SPI keeps one
// connection, one cache and one set of listeners per process, so a process
// makes one and hands it to every AtspiAccessibility it makes: the
// composition root owns the application's, a test its own. An element keeps
// the thread while it lives, also past this.
class AccessibilityBus {
 public:
  AccessibilityBus();
  ~AccessibilityBus();
  AccessibilityBus(const AccessibilityBus&) = delete;
  AccessibilityBus& operator=(const AccessibilityBus&) = delete;

 private:
  friend class AtspiAccessibility;
  std::shared_ptr<AtspiAccessibility::Bus> thread_;
};

}  // namespace dravin
