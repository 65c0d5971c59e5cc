#pragma once

#include <memory>

#include "platform/accessibility/Accessibility.h"

namespace dravin {

class X11Windows;

// Accessibility on a Linux desktop: the active window and its client from
// X11, the application's tree from AT-SPI2. The accessibility bus is
// reached only once the desktop has switched it on.
class AtspiAccessibility : public Accessibility {
 public:
  AtspiAccessibility();
  ~AtspiAccessibility() override;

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

 private:
  bool connect();
  std::unique_ptr<X11Windows> windows_;
  std::unique_ptr<State> state_;
};

}  // namespace dravin
