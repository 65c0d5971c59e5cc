#include "app/shell/LibraryView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/shell/Notifications.h"
#include "app/library/Router.h"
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

// A gate page: a heading and its text, centred in the window, at a
// readable width.
QWidget* gatePage(const QString& name, const QString& heading, const QString& text, QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setObjectName(name);
  auto* outer = new QVBoxLayout(page);
  outer->addStretch(2);
  auto* column = new QWidget(page);
  column->setFixedWidth(560);
  auto* layout = new QVBoxLayout(column);
  layout->setSpacing(14);
  QLabel* title = pageTitle(QStringLiteral("heading"), heading, column);
  auto* body = new QLabel(text, column);
  body->setObjectName(QStringLiteral("body"));
  body->setWordWrap(true);
  body->setTextFormat(Qt::RichText);
  body->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(title);
  layout->addWidget(body);
  // Stretches, not an alignment: an aligned widget is given the height of
  // its size hint, which cuts wrapped text short.
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(column);
  row->addStretch();
  outer->addLayout(row);
  outer->addStretch(3);
  return page;
}

QString sectionTitle(const std::optional<LibrarySection>& section) {
  using Page = LibrarySection::Page;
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

LibraryView::LibraryView(Router& router, KeyTriggerState& trust, const Account& account, Notifications& notifications,
                         LibraryPages pages, QWidget* parent)
    : QWidget(parent), router_(router), trust_(trust), account_(account) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pages_ = new QStackedWidget(this);
  layout->addWidget(pages_);
  signIn_ = makeSignInGate();
  accessibility_ = makeAccessibilityPage();
  library_ = makeLibrary(pages);
  for (QWidget* page : {signIn_, accessibility_, library_}) pages_->addWidget(page);

  connect(&trust_, &KeyTriggerState::trustedChanged, this, &LibraryView::update);
  connect(&router_, &Router::pendingLinkChanged, this, &LibraryView::takePendingLink);
  connect(&router_, &Router::sectionChanged, this, &LibraryView::showSectionTitle);
  connect(&notifications, &Notifications::posted, this, [this](const QString& name) {
    // Only the library itself opens the sheet; a gate page ignores the command.
    if (name == QLatin1String(Notifications::kNewReading) && gate_ == Gate::None) {
      router_.setNewReading(NewReadingRequest::blank());
    }
  });
  update();
}

LibraryView::Gate LibraryView::gateFor(bool needsSignIn, bool trusted) {
  if (needsSignIn) return Gate::SignIn;
  if (!trusted) return Gate::Accessibility;
  return Gate::None;
}

void LibraryView::update() {
  gate_ = gateFor(account_.needsSignIn(), trust_.trusted());
  switch (gate_) {
    case Gate::SignIn: pages_->setCurrentWidget(signIn_); break;
    case Gate::Accessibility: pages_->setCurrentWidget(accessibility_); break;
    case Gate::None:
      pages_->setCurrentWidget(library_);
      takePendingLink();
      break;
  }
}

void LibraryView::takePendingLink() {
  if (gate_ != Gate::None || !router_.pendingLink()) return;
  const QString link = *router_.pendingLink();
  router_.setNewReading(NewReadingRequest::forLink(link, true));
  router_.setPendingLink(std::nullopt);
}

void LibraryView::showSectionTitle() {
  if (sectionTitle_) sectionTitle_->setText(sectionTitle(router_.section()));
}

QWidget* LibraryView::makeSignInGate() {
  return gatePage(QStringLiteral("signInGate"), QStringLiteral("Sign in to Dravin"),
                  QStringLiteral("<p>Your notebook, your readings and your practice follow you to your other "
                                 "devices once you sign in.</p>"
                                 "<p>Signing in opens your web browser; come back here when it is done.</p>"),
                  this);
}

QWidget* LibraryView::makeAccessibilityPage() {
  return gatePage(
      QStringLiteral("accessibilityPage"), QStringLiteral("Let Dravin read what you select"),
      QStringLiteral(
          "<p>Select a word in any application and press <b>Ctrl+C</b> twice: Dravin shows its translation and "
          "keeps it in your notebook. To see the selection and where it came from, Dravin uses the desktop's "
          "accessibility service, which is switched off on this computer.</p>"
          "<p><b>GNOME:</b> open Settings, then Accessibility, and switch on any assistive feature (for "
          "example the screen reader), or run in a terminal:<br>"
          "<code>gsettings set org.gnome.desktop.interface toolkit-accessibility true</code></p>"
          "<p><b>KDE Plasma and other desktops:</b> switch on assistive technologies in the desktop's "
          "accessibility settings, or run the command above.</p>"
          "<p>Dravin notices the change within a second; there is no need to restart it. Applications that "
          "were already open may need to be started again before Dravin can read them.</p>"),
      this);
}

QWidget* LibraryView::makeLibrary(const LibraryPages& pages) {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("library"));
  auto* layout = new QVBoxLayout(page);
  if (pages) {
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages(page));
    return page;
  }
  layout->setContentsMargins(28, 24, 28, 24);
  sectionTitle_ = pageTitle(QStringLiteral("sectionTitle"), QString(), page);
  layout->addWidget(sectionTitle_);
  layout->addStretch();
  showSectionTitle();
  return page;
}

}  // namespace dravin
