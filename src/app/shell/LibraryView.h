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
// The sign-in wall shows while the account needs sign-in; the Accessibility
// page while reading other applications is not permitted, with how to
// switch it on on this computer. The gates give way as soon as their
// condition changes. The library's sidebar and pages fill `library()`.
class LibraryView : public QWidget {
  Q_OBJECT

 public:
  enum class Gate { SignIn, Accessibility, None };

  // Makes the library's sidebar and pages under `parent` (none: a page
  // with the section's title alone).
  using LibraryPages = std::function<QWidget*(QWidget* parent)>;

  LibraryView(Router& router, KeyTriggerState& trust, const Account& account, Notifications& notifications,
              LibraryPages pages = {}, QWidget* parent = nullptr);

  // The first gate that applies: sign-in before accessibility. (The
  // first-language page, between the two, comes with sign-in itself: only
  // a signed-in learner is asked.)
  static Gate gateFor(bool needsSignIn, bool trusted);

  Gate gate() const { return gate_; }
  QWidget* library() const { return library_; }

  // Chooses the page again (after a change the view cannot observe).
  void update();

 private:
  QWidget* makeSignInGate();
  QWidget* makeAccessibilityPage();
  QWidget* makeLibrary(const LibraryPages& pages);
  void takePendingLink();
  void showSectionTitle();

  Router& router_;
  KeyTriggerState& trust_;
  const Account& account_;
  QStackedWidget* pages_;
  QWidget* signIn_;
  QWidget* accessibility_;
  QWidget* library_;
  QLabel* sectionTitle_ = nullptr;
  Gate gate_ = Gate::None;
};

}  // namespace dravin
