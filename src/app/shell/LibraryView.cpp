/*
 * Keeps one stack that shows either the library or a single gate page. Changes in the account or
 * the accessibility state lead to update(), which works out the gate again and swaps pages only if
 * it differs. The library page is built once and stays in the stack behind the gates, while gate
 * pages come and go. A link waiting in the router is turned into a new-reading request only when
 * no gate is up.
 */
#include "app/shell/LibraryView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/shell/Notifications.h"
#include "app/shell/Router.h"
#include "core/account/Account.h"
#include "core/capture/KeyTriggerState.h"

namespace dravin {
namespace {

// A page's title: the desktop's font, larger and bold.
QLabel* pageTitle(const QString& name, const QString& text, QWidget* parent) {
  auto* title = new QLabel(text, parent);
  title->setObjectName(name);
  QFont font = title->font();
  font.setPointSizeF(font.pointSizeF() * 1.8);
  font.setBold(true);
  title->setFont(font);
  title->setWordWrap(true);
  return title;
}

QString sectionTitle(const std::optional<LibrarySection>& section) {
  using Page = LibrarySection::Page;
  // No section counts as Home. A source section has no fixed title and shows the source's own
  // text.
  switch (section ? section->page : Page::Home) {
    case Page::Home: return QStringLiteral("Home");
    case Page::Readings: return QStringLiteral("Reading");
    case Page::Review: return QStringLiteral("Practice");
    case Page::LookedUp:
    case Page::Saved: return QStringLiteral("Saved");
    case Page::Profile: return QStringLiteral("Profile");
    case Page::Source: return section->source;
  }
  return {};
}

}  // namespace

LibraryView::LibraryView(Router& router, KeyTriggerState& triggerState, const Account& account, Notifications& notifications,
                         GatePages pages, QWidget* parent)
    : QWidget(parent), router_(router), triggerState_(triggerState), account_(account), pages_(std::move(pages)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  stack_ = new QStackedWidget(this);
  layout->addWidget(stack_);
  library_ = makeLibrary();
  stack_->addWidget(library_);

  connect(&triggerState_, &KeyTriggerState::accessibilityEnabledChanged, this, &LibraryView::update);
  connect(&account_, &Account::gatesChanged, this, &LibraryView::update);
  connect(&router_, &Router::pendingLinkChanged, this, &LibraryView::takePendingLink);
  connect(&router_, &Router::sectionChanged, this, &LibraryView::showSectionTitle);
  connect(&notifications, &Notifications::posted, this, [this](const QString& name) {
    // Only the library itself opens the dialog; a gate page ignores the command.
    if (name == QLatin1String(Notifications::kNewReading) && gate_ == Gate::None) {
      router_.setNewReading(NewReadingRequest::blank());
    }
  });
  // Starting from no gate and no page, the first update() builds a page only if a gate applies;
  // otherwise the library, the stack's first widget, simply stays current.
  gate_ = Gate::None;
  update();
}

// The order is the rule: with sign-in needed and no language chosen the answer is SignIn, and
// Language follows once the sign-in is done.
LibraryView::Gate LibraryView::gateFor(bool needsSignIn, bool needsLanguage, bool accessibilityEnabled) {
  if (needsSignIn) return Gate::SignIn;
  if (needsLanguage) return Gate::Language;
  if (!accessibilityEnabled) return Gate::Accessibility;
  return Gate::None;
}

QWidget* LibraryView::makeGate(Gate gate) {
  const std::function<QWidget*(QWidget*)>* factory = nullptr;
  const char* name = "";
  switch (gate) {
    case Gate::SignIn:
      factory = &pages_.signIn;
      name = "signInGate";
      break;
    case Gate::Language:
      factory = &pages_.language;
      name = "languageGate";
      break;
    case Gate::Accessibility:
      factory = &pages_.accessibility;
      name = "accessibilityPage";
      break;
    case Gate::None: return nullptr;
  }
  QWidget* page = *factory ? (*factory)(stack_) : new QWidget(stack_);
  // A name the factory has set itself is kept; the default is only for pages without one.
  if (page->objectName().isEmpty()) page->setObjectName(QLatin1String(name));
  return page;
}

// Hides QWidget::update(), so a call on a LibraryView chooses the page and does not ask for a
// repaint. Calling it again with an unchanged gate leaves the current page, and whatever was
// entered on it, alone.
void LibraryView::update() {
  const Gate gate = gateFor(account_.needsSignIn(), account_.needsLanguage(), triggerState_.accessibilityEnabled());
  if (gate != gate_ || (gate != Gate::None && gatePage_ == nullptr)) {
    gate_ = gate;
    // A gate's page is made each time it comes up, so it starts afresh.
    QWidget* old = gatePage_;
    gatePage_ = makeGate(gate);
    if (gatePage_ != nullptr) stack_->addWidget(gatePage_);
    stack_->setCurrentWidget(gatePage_ != nullptr ? gatePage_ : library_);
    // The new page is already current when the old one leaves the stack. removeWidget() does not
    // delete, and deletion waits for the event loop because the change may have been set off by a
    // signal from the old page itself.
    if (old != nullptr) {
      stack_->removeWidget(old);
      old->deleteLater();
    }
  }
  // Runs even if the gate did not change, so a link that was already waiting when the view was
  // built is picked up too.
  if (gate_ == Gate::None) takePendingLink();
}

void LibraryView::takePendingLink() {
  // Behind a gate the link is left in the router, to be taken by the update() that ends the gate.
  if (gate_ != Gate::None || !router_.pendingLink()) return;
  // Copied before the router's value is cleared below. Clearing it keeps the same link from
  // opening a second request on a later update().
  const QString link = *router_.pendingLink();
  router_.setNewReading(NewReadingRequest::forLink(link, true));
  router_.setPendingLink(std::nullopt);
}

void LibraryView::showSectionTitle() {
  if (sectionTitle_) sectionTitle_->setText(sectionTitle(router_.section()));
}

QWidget* LibraryView::makeLibrary() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("library"));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(28, 24, 28, 24);
  sectionTitle_ = pageTitle(QStringLiteral("sectionTitle"), QString(), page);
  layout->addWidget(sectionTitle_);
  layout->addStretch();
  showSectionTitle();
  return page;
}

}  // namespace dravin
