/*
 * Builds the screens of the settings window, the About dialog, the sign-in wall, and the
 * first-language and permission pages, each held in one state. settings(), wall(), language() and
 * permission() only return a builder; no work happens until it is called. A builder then makes a
 * fresh AccountFixtures, brings its models into the wanted state, constructs the widget on them
 * and returns both in a Shown. The fixtures have to travel with the widget, because the builder's
 * own pointer is gone once it returns. Steps that can take time, such as a failing deletion or
 * sign-in, are waited out with runUntil() before the widget is made.
 */
#include "AccountScreens.h"

#include <QEventLoop>
#include <QTimer>

#include "app/account/AccountSection.h"
#include "app/account/AccountSectionModel.h"
#include "app/account/FirstLanguageModel.h"
#include "app/account/FirstLanguagePage.h"
#include "app/account/PermissionPage.h"
#include "app/account/SignInButtonModel.h"
#include "app/account/SignInWall.h"
#include "app/settings/SettingsWindow.h"
#include "app/settings/AboutSection.h"
#include "app/settings/AboutDialog.h"
#include "core/backend/BackendClient.h"
#include "core/capture/DesktopCapture.h"
#include "core/capture/KeyTriggerState.h"
#include "core/sync/SyncProgress.h"
#include "platform/accessibilitysettings/fake/FakeAccessibilitySettings.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/secrets/fake/MemorySecretItem.h"
#include "platform/autostart/fake/FakeAutostart.h"
#include "support/Services.h"

namespace dravin::screens {
namespace {

// Decides what the Account is built on: None passes it a null client, SignedOut a client over an
// empty session item, and SignedIn a client over an item that already holds a session.
enum class Backend { None, SignedOut, SignedIn };

// An account over a backend nobody answers at: with no backend, with one
// and nobody signed in, or with a session kept from an earlier start.
struct AccountFixtures {
  explicit AccountFixtures(Backend backend) {
    services.defaults.set(DefaultsKeys::captureLanguage, QStringLiteral("fr-FR"));
    services.defaults.set(DefaultsKeys::definitionLanguage, QStringLiteral("en"));
    std::unique_ptr<BackendClient> client;
    // The session goes into sessionItem before the client is built on that item, so even the
    // client's first read finds it.
    if (backend == Backend::SignedIn) {
      BackendSession session;
      session.accessToken = QStringLiteral("access");
      session.refreshToken = QStringLiteral("refresh");
      // Expiry lies an hour ahead: a fixture made at 12:00 UTC holds a session valid until 13:00,
      // not one that has already run out.
      session.expiresAt = QDateTime::currentDateTimeUtc().addSecs(3600);
      session.user.id = QUuid::createUuid();
      sessionItem.setStored(session.toStored());
    }
    if (backend != Backend::None) {
      // A port nothing listens on: every call fails at once.
      client = std::make_unique<BackendClient>(
          BackendSettings{QUrl(QStringLiteral("https://127.0.0.1:9")), QStringLiteral("sb_publishable_screens")},
          services.network, services.reachability, sessionItem);
    }
    // The account takes over the client. With Backend::None the pointer is still null here.
    account = std::make_unique<Account>(services.accountParts(), std::move(client));
  }

  // Returns a widget without a parent, so the caller has to pass it to an owner. Call it once per
  // fixture: a second call replaces both models and destroys the ones the first section was built
  // on.
  QWidget* section() {
    sectionModel = std::make_unique<AccountSectionModel>(*account, progress);
    signIn = std::make_unique<SignInButtonModel>(*account, services.analytics, QString::fromLatin1(SignInButtonModel::kSettings));
    return new AccountSection(*sectionModel, *signIn);
  }

  // Members are destroyed in reverse order, so the models at the end go first, then the account,
  // and the session item and services it was built on go last. Keep that order when adding a
  // member.
  test::Services services;
  MemorySecretItem sessionItem{QString::fromLatin1(SessionStore::kAccount)};
  std::unique_ptr<Account> account;
  SyncProgress progress;
  KeyTriggerState trust{true, Shortcut::standard()};
  FakeAutostart login;
  FakeAccessibilitySettings accessibility;
  // These three stay null until a builder needs them; section() fills the first two, wall() only
  // signIn, and language() only the last.
  std::unique_ptr<AccountSectionModel> sectionModel;
  std::unique_ptr<SignInButtonModel> signIn;
  std::unique_ptr<FirstLanguageModel> language;
};

// Lets the event loop run until `done` (at most 10 s).
void runUntil(const std::function<bool()>& done) {
  QEventLoop loop;
  QTimer poll;
  // The loop is the receiver, so if `done` comes first and the loop is destroyed, the pending
  // ten-second shot is dropped with it.
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  // Asks `done` again every 10 ms while the loop runs.
  poll.start(10);
  // Work that has already finished skips the loop altogether. After a timeout the function returns
  // just as it does on success, and the caller goes on with the state reached so far.
  if (!done()) loop.exec();
}

enum class Settings { Unconfigured, SignedOut, SignedIn, DeleteFailed, NotTrusted };

// The state is captured by value, since the builder runs after this call has returned.
std::function<Shown()> settings(Settings state) {
  return [state] {
    // NotTrusted shares the null client with Unconfigured, as it differs only in the key trigger.
    // DeleteFailed falls through to SignedIn, because a deletion starts from a session.
    const Backend backend = state == Settings::Unconfigured || state == Settings::NotTrusted ? Backend::None
                            : state == Settings::SignedOut                                    ? Backend::SignedOut
                                                                                              : Backend::SignedIn;
    auto fixtures = std::make_shared<AccountFixtures>(backend);
    fixtures->login.enabled = true;
    if (state == Settings::NotTrusted) fixtures->trust.setAccessibilityEnabled(false);
    // Minus 300 seconds: a screen built at 12:00 shows a sync at 11:55, as its description in
    // accountScreens() promises.
    if (state == Settings::SignedIn) fixtures->progress.setLastSyncedAt(QDateTime::currentDateTime().addSecs(-5 * 60));
    // Must come before the deletion below, since section() is what creates sectionModel.
    QWidget* section = fixtures->section();
    if (state == Settings::DeleteFailed) {
      fixtures->sectionModel->confirmDelete();
      // The deletion runs against the port nobody answers at, so the window is built only once the
      // model has stopped deleting and holds the failure.
      runUntil([&] { return !fixtures->sectionModel->deleting(); });
    }
    Shown shown;
    shown.widget = std::make_unique<SettingsWindow>(SettingsWindow::Parts{
        .triggerState = fixtures->trust,
        .defaults = fixtures->services.defaults,
        .analytics = fixtures->services.analytics,
        .autostart = fixtures->login,
        .account = section,
        .about = new AboutSection(AboutSection::versionText(QStringLiteral("0.4.0"), QStringLiteral("412")), [] {}),
    });
    // Keeps the account and the models alive as long as the Shown; without this they would be
    // destroyed when the builder returns, under a window still built on them.
    shown.fixtures = fixtures;
    shown.width = SettingsWindow::kWidth;
    return shown;
  };
}

// New and Keep differ only in the last argument of SignInWall; Failed looks like New but has a
// sign-in attempt behind it.
enum class Wall { New, Keep, Failed };

std::function<Shown()> wall(Wall state) {
  return [state] {
    auto fixtures = std::make_shared<AccountFixtures>(Backend::SignedOut);
    // Made here and not through section(), because the wall passes its own origin, kWall, where
    // the settings pass kSettings.
    fixtures->signIn = std::make_unique<SignInButtonModel>(*fixtures->account, fixtures->services.analytics,
                                                           QString::fromLatin1(SignInButtonModel::kWall));
    if (state == Wall::Failed) {
      fixtures->services.browser.opens = false;  // no browser: the sign-in fails at once
      fixtures->signIn->signIn();
      runUntil([&] { return !fixtures->signIn->working(); });
    }
    Shown shown;
    shown.widget = std::make_unique<SignInWall>(*fixtures->signIn, fixtures->services.analytics, state == Wall::Keep);
    shown.fixtures = fixtures;
    shown.width = 900;
    return shown;
  };
}

// With `choice` the page has no backend and the language switch is on; without it a stored session
// makes the account the one to ask.
std::function<Shown()> language(bool choice) {
  return [choice] {
    // Asking: signed in, the account's answer still on its way.
    auto fixtures = std::make_shared<AccountFixtures>(choice ? Backend::None : Backend::SignedIn);
    // AccountFixtures has set fr-FR as the capture language. It is removed before the model is
    // made, so that the model starts with no language chosen.
    fixtures->services.defaults.remove(DefaultsKeys::captureLanguage);
    if (choice) fixtures->services.defaults.set(DefaultsKeys::languageSwitch, true);
    fixtures->language = std::make_unique<FirstLanguageModel>(*fixtures->account, fixtures->services.defaults,
                                                              fixtures->services.analytics);
    Shown shown;
    shown.widget = std::make_unique<FirstLanguagePage>(*fixtures->language);
    shown.fixtures = fixtures;
    shown.width = 900;
    return shown;
  };
}

// One flag drives three settings: doubleCopy and hasSettings follow it, while desktopSetting is
// its opposite.
std::function<Shown()> permission(bool x11) {
  return [x11] {
    auto fixtures = std::make_shared<AccountFixtures>(Backend::None);
    DesktopCapture desktop;
    desktop.doubleCopy = x11;
    desktop.desktopSetting = !x11;
    // Set before canOpenSettings() is asked below, since the answer goes into the page's content.
    fixtures->accessibility.hasSettings = x11;
    Shown shown;
    shown.widget = std::make_unique<PermissionPage>(
        desktop.permissionPage(Shortcut::standard(), fixtures->accessibility.canOpenSettings()), fixtures->accessibility,
        fixtures->services.analytics);
    shown.fixtures = fixtures;
    shown.width = 900;
    return shown;
  };
}

}  // namespace

std::vector<Screen> accountScreens() {
  return {
      {QStringLiteral("settings"), QStringLiteral("the settings window signed in, synced five minutes ago"),
       settings(Settings::SignedIn)},
      {QStringLiteral("settings-signed-out"), QStringLiteral("the settings window with the sign-in button"),
       settings(Settings::SignedOut)},
      {QStringLiteral("settings-unconfigured"), QStringLiteral("the settings window of a build without a backend"),
       settings(Settings::Unconfigured)},
      {QStringLiteral("settings-delete-failed"), QStringLiteral("the settings window after a deletion failed"),
       settings(Settings::DeleteFailed)},
      {QStringLiteral("settings-not-trusted"), QStringLiteral("the settings window while accessibility is off"),
       settings(Settings::NotTrusted)},
      {QStringLiteral("about"), QStringLiteral("About Dravin from the Help menu, with a privacy page"),
       [] {
         // Set only while the dialog is constructed and removed right after, so that screens built
         // later in the same process do not see it.
         qputenv("DravinPrivacyURL", "https://example.org/privacy");
         Shown shown;
         // The dialog takes nothing but the version text, so this Shown carries no fixtures.
         shown.widget = std::make_unique<AboutDialog>(QStringLiteral("0.4.0 (412)"));
         shown.width = AboutDialog::kWidth;
         qunsetenv("DravinPrivacyURL");
         return shown;
       }},
      {QStringLiteral("sign-in-wall"), QStringLiteral("the sign-in wall of a computer with nothing in its notebook"),
       wall(Wall::New)},
      {QStringLiteral("sign-in-wall-keep"), QStringLiteral("the sign-in wall of a computer with words or readings"),
       wall(Wall::Keep)},
      {QStringLiteral("sign-in-wall-failed"), QStringLiteral("the sign-in wall after a failed sign-in"),
       wall(Wall::Failed)},
      {QStringLiteral("first-language"), QStringLiteral("the first choice of languages"), language(true)},
      {QStringLiteral("first-language-asking"), QStringLiteral("the first-language page while the account is asked"),
       language(false)},
      {QStringLiteral("permission"), QStringLiteral("the accessibility page on X11, with the desktop's settings"),
       permission(true)},
      {QStringLiteral("permission-gnome-wayland"),
       QStringLiteral("the accessibility page on GNOME's Wayland session, without a settings page"), permission(false)},
  };
}

}  // namespace dravin::screens
