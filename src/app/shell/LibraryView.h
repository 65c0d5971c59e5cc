#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QStackedWidget;

namespace dravin {

class Account;
class KeyTriggerState;
class Notifications;
class Router;

// The main window's root: a gate page while one applies, else the library.
// In order: the sign-in wall while the account needs sign-in, the first
// choice of languages while none is chosen, the accessibility page while
// reading other applications is not permitted. Each gives way as soon as
// its condition ends; the wall and the language page are made anew each
// time they come up. The library's sidebar and pages fill `library()`.
class LibraryView : public QWidget {
  Q_OBJECT

 public:
  enum class Gate { SignIn, Language, Accessibility, None };

  // The gate pages, made by the shell over the features' models (a blank
  // page where none is given).
  struct GatePages {
    std::function<QWidget*(QWidget* parent)> signIn;
    std::function<QWidget*(QWidget* parent)> language;
    std::function<QWidget*(QWidget* parent)> accessibility;
  };

  LibraryView(Router& router, KeyTriggerState& triggerState, const Account& account, Notifications& notifications,
              GatePages pages = {}, QWidget* parent = nullptr);

  // The first gate that applies: sign-in, then the languages, then accessibility.
  static Gate gateFor(bool needsSignIn, bool needsLanguage, bool accessibilityEnabled);

  Gate gate() const { return gate_; }
  // The page of the gate shown now; nullptr in the library.
  QWidget* gatePage() const { return gatePage_; }
  QWidget* library() const { return library_; }

  // Chooses the page again (after a change the view cannot observe).
  void update();

 private:
  QWidget* makeLibrary();
  QWidget* makeGate(Gate gate);
  void takePendingLink();
  void showSectionTitle();

  Router& router_;
  KeyTriggerState& triggerState_;
  const Account& account_;
  GatePages pages_;
  QStackedWidget* stack_;
  QWidget* gatePage_ = nullptr;
  QWidget* library_;
  QLabel* sectionTitle_ = nullptr;
  Gate gate_ = Gate::None;
};

}  // namespace dravin
