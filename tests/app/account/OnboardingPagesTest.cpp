/*
 * Exercises the sign-in wall and button, the first-language page and the permission page as real
 * widgets: tests show them, click them, then read back texts, visibility and recorded analytics
 * events. Cases that need no server build an Account with a null backend, so a sign-in fails at
 * once and no language can be fetched. The others sit on fixtures around AccountOverDouble, which
 * skip when its database cannot run, and they wait on the event loop for network steps to finish.
 * Events and sync requests pile up in one services object per test, so expected counts are totals
 * since the test began or the list was cleared.
 */
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "app/account/FirstLanguageModel.h"
#include "app/account/FirstLanguagePage.h"
#include "app/account/PermissionPage.h"
#include "app/account/SignInButton.h"
#include "app/account/SignInButtonModel.h"
#include "app/account/SignInWall.h"
#include "app/widgets/PillButton.h"
#include "core/language/Language.h"
#include "core/notebook/Lookup.h"
#include "core/notebook/SavedSentence.h"
#include "core/notebook/StoredReading.h"
#include "platform/accessibilitysettings/fake/FakeAccessibilitySettings.h"
#include "platform/defaults/DefaultsKeys.h"
#include "support/AccountOverDouble.h"
#include "support/TempDir.h"

namespace dravin {
namespace {

// The full property map of a step event: step("sign_in") gives version "mac" and step "sign_in".
// Callers compare it whole, so a property added by a page has to be added here too.
QVariantMap step(const char* name) {
  return {{QStringLiteral("version"), QStringLiteral("mac")}, {QStringLiteral("step"), QString::fromLatin1(name)}};
}

// Counts events whose name and whole property map both match; an event with one extra or missing
// property adds nothing. The conditional covers the entire && expression, so each event adds 1 or
// 0.
int countOf(const test::RecordingAnalytics& events, const QString& name, const QVariantMap& properties) {
  int n = 0;
  for (const auto& [event, props] : events.events) n += event == name && props == properties ? 1 : 0;
  return n;
}

// Goes through press and release events in the middle of the button, as a user's click would,
// instead of emitting its signal directly.
void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }

// Pages over an account without a backend (the no-network cases).
struct Offline {
  // The null backend is what makes a sign-in or a language check end at once, so tests on this
  // struct read results right after the call, without waiting.
  Offline() { account = std::make_unique<Account>(services.accountParts(), nullptr); }
  // Declared before account, so it is built first and destroyed last: the account is made from
  // parts that come from here.
  test::Services services;
  std::unique_ptr<Account> account;
};

// Checks the two halves separately: what hasLocalRecord() finds in a real store, then what a wall
// says when it is told the answer as a plain bool.
TEST(SignInWall, ItsWordingFollowsWhetherTheNotebookHoldsWordsOrReadings) {
  test::TempDir dir;
  test::Services services;
  QString error;
  auto store = services.openStore(dir.path(QStringLiteral("Notebook.store")), &error);
  ASSERT_TRUE(store) << error.toStdString();
  store::Context& context = store->context();
  // An empty notebook holds no record.
  EXPECT_FALSE(SignInWall::hasLocalRecord(context));

  // Looked-up texts and saved sentences are no record of one's own.
  context.insert(std::make_shared<Lookup>(QStringLiteral("emprunter"), std::nullopt));
  context.insert(std::make_shared<SavedSentence>(QStringLiteral("Il faut emprunter ce livre."), std::nullopt, std::nullopt));
  ASSERT_TRUE(context.save());
  EXPECT_FALSE(SignInWall::hasLocalRecord(context));

  // One reading is enough to turn the answer to true, even with an empty list of sections.
  context.insert(std::make_shared<StoredReading>(QUuid::createUuid(), QStringLiteral("Le Petit Prince"),
                                                 QStringLiteral("text"), QStringLiteral("Pasted"), std::nullopt,
                                                 std::nullopt, QList<StoredSection>{}, 3));
  ASSERT_TRUE(context.save());
  EXPECT_TRUE(SignInWall::hasLocalRecord(context));

  // From here on the store plays no part. Both walls share this one button model and one event
  // list, which is why the views are counted once, after the loop.
  Offline offline;
  SignInButtonModel button(*offline.account, offline.services.analytics, QString::fromLatin1(SignInButtonModel::kWall));
  const struct {
    bool local;
    const char* title;
    // Only the beginning of the explanation is compared, so its later wording can change without
    // touching this table.
    const char* starts;
  } cases[] = {
      {false, "One Dravin, on every device", "Sign in with the same Apple account you use on your iPhone."},
      {true, "Sign in to keep going", "Dravin now keeps one record across this computer"},
  };
  for (const auto& c : cases) {
    SignInWall wall(button, offline.services.analytics, c.local);
    EXPECT_EQ(wall.findChild<QLabel*>(QStringLiteral("title"))->text(), QString::fromUtf8(c.title));
    EXPECT_TRUE(wall.findChild<QLabel*>(QStringLiteral("explanation"))->text().startsWith(QString::fromUtf8(c.starts)));
    // The hide in between matters: show() on a widget that is already visible would not make it
    // appear again, so it could not count as a second view.
    wall.show();
    wall.hide();
    wall.show();
  }
  // Two walls shown twice each make 4.
  EXPECT_EQ(countOf(offline.services.events, QStringLiteral("onboarding_step_viewed"), step("sign_in")), 4)
      << "once for every time a wall is shown";
}

// The failing half of the button's behaviour. The half where a success takes the failure line away
// again needs a backend and is tested with SignInButtonOverDouble.
TEST(SignInButton, ASignInThatCannotStartShowsTheFailureLineUntilOneSucceeds) {
  Offline offline;
  SignInButtonModel model(*offline.account, offline.services.analytics, QString::fromLatin1(SignInButtonModel::kSettings));
  SignInButton button(model, 36);
  button.show();
  EXPECT_EQ(button.button()->text(), QStringLiteral("Sign in with Apple"));
  // Read after show(), because isVisible() is false for any child of a hidden parent and the check
  // would then prove nothing.
  EXPECT_FALSE(button.failureLine()->isVisible());
  click(button.button());  // no backend: it fails at once
  EXPECT_TRUE(button.failureLine()->isVisible());
  EXPECT_EQ(button.failureLine()->text(), QStringLiteral("Couldn't sign in. Try again."));
  // The button has to be usable again after a failure, or the user could not follow the advice to
  // try again.
  EXPECT_TRUE(button.button()->isEnabled());
  // A failed attempt sends no event and asks for no sync.
  EXPECT_TRUE(offline.services.events.names().isEmpty());
  EXPECT_EQ(offline.services.sync.requests, 0);
}

// A shown sign-in button over an account with a working test backend. A skip in SetUp() also skips
// the test body, so tests can use model and button without checking them for null.
class SignInButtonOverDouble : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!double_.ready()) GTEST_SKIP() << "PostgreSQL cannot run here: " << double_.backend.error().toStdString();
    model = std::make_unique<SignInButtonModel>(*double_.account, double_.services.analytics,
                                                QString::fromLatin1(SignInButtonModel::kWall));
    button = std::make_unique<SignInButton>(*model, 44);
    button->show();
  }

  // Members are destroyed in reverse order: the button goes before the model it was built on, and
  // the model before the account inside double_.
  test::AccountOverDouble double_;
  std::unique_ptr<SignInButtonModel> model;
  std::unique_ptr<SignInButton> button;
};

// Nothing follows the opened address here, so the sign-in stays pending and the busy state can be
// inspected for as long as needed, until the cancel button ends it.
TEST_F(SignInButtonOverDouble, WhileTheBrowserIsOutItSaysSoAndCancellingSaysNothing) {
  click(button->button());
  EXPECT_EQ(button->button()->text(), QStringLiteral("Signing in…"));
  EXPECT_FALSE(button->button()->isEnabled());
  EXPECT_TRUE(button->cancelButton()->isVisible());
  click(button->cancelButton());
  // The sign-in may end only after the event loop has run, so the idle texts are read once
  // working() is false.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model->working(); }, 5000));
  EXPECT_EQ(button->button()->text(), QStringLiteral("Sign in with Apple"));
  // Cancelling is the user's own choice and not a failure: no line appears and no event is sent.
  EXPECT_FALSE(button->failureLine()->isVisible());
  EXPECT_FALSE(button->cancelButton()->isVisible());
  EXPECT_TRUE(double_.services.events.names().isEmpty());
}

// Two rounds on the same button: the first is refused by the backend and leaves the failure line,
// the second succeeds and must remove it.
TEST_F(SignInButtonOverDouble, ASignInClearsAnEarlierFailureReportsItsPlacementAndAsksForASync) {
  // Applies to the next authorization only, so the second click below gets through.
  double_.backend.failNextAuthorize(QStringLiteral("server_error"));
  click(button->button());
  ASSERT_TRUE(double_.comeBack());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model->working(); }, 30000));
  EXPECT_TRUE(button->failureLine()->isVisible());

  click(button->button());
  ASSERT_TRUE(double_.comeBack());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model->working(); }, 30000));
  EXPECT_TRUE(double_.account->auth().isSignedIn());
  EXPECT_FALSE(button->failureLine()->isVisible());
  // The whole list is compared, which also proves that the failed first round sent nothing.
  EXPECT_EQ(double_.services.events.names(), QStringList{QStringLiteral("sign_in_completed")});
  EXPECT_EQ(double_.services.events.events[0].second,
            (QVariantMap{{QStringLiteral("placement"), QStringLiteral("mac_gate")}}));
  // One request in total, from the success; the failed round asked for none.
  EXPECT_EQ(double_.services.sync.requests, 1);
  EXPECT_FALSE(double_.account->needsSignIn());
}

// Follows the page from its progress state through the choice to the stored result, all without
// waiting, since there is no backend to ask.
TEST(FirstLanguagePage, WithoutAnAccountsLanguageTheChoiceIsShownAndContinueStoresBoth) {
  Offline offline;
  Defaults& defaults = offline.services.defaults;
  FirstLanguageModel model(*offline.account, defaults, offline.services.analytics);
  FirstLanguagePage page(model);
  // The page is not shown yet, so isVisible() would be false in any case; isVisibleTo() tells
  // whether the progress part would appear with it.
  EXPECT_TRUE(page.progress()->isVisibleTo(&page));
  page.show();  // no backend: nothing to adopt
  EXPECT_FALSE(page.progress()->isVisible());
  EXPECT_TRUE(page.choice()->isVisible());
  // The step counts as viewed when the choice appears.
  EXPECT_EQ(countOf(offline.services.events, QStringLiteral("onboarding_step_viewed"), step("language")), 1);

  // Untouched pickers: American English, and the desktop's meaning language.
  EXPECT_EQ(page.learningPicker()->currentData().toString(), QStringLiteral("en-US"));
  EXPECT_EQ(page.meaningPicker()->currentData().toString(), Language::defaultMeaning());
  // Records each changed key in turn, because the order of the two writes is checked as well as
  // their values.
  QStringList order;
  QObject::connect(&defaults, &Defaults::changed, [&](const QString& key) { order << key; });
  // Entries are found by language code, not by shown name. A code missing from the picker would
  // give index -1 and clear the selection.
  page.meaningPicker()->setCurrentIndex(page.meaningPicker()->findData(QStringLiteral("de")));
  page.learningPicker()->setCurrentIndex(page.learningPicker()->findData(QStringLiteral("es-ES")));
  QTest::keyClick(&page, Qt::Key_Return);  // Return presses Continue
  // The meaning language is stored first and the learning language second, although Continue
  // stores both.
  EXPECT_EQ(order, (QStringList{DefaultsKeys::definitionLanguage.name, DefaultsKeys::captureLanguage.name}));
  EXPECT_EQ(defaults.value(DefaultsKeys::captureLanguage), QStringLiteral("es-ES"));
  EXPECT_EQ(defaults.value(DefaultsKeys::definitionLanguage), QStringLiteral("de"));
  EXPECT_EQ(offline.services.sync.requests, 1);
  EXPECT_FALSE(offline.account->needsLanguage());
}

// With the switch on, the page is there to be looked at: the choice comes up without a check, and
// Continue does not end the need for a language.
TEST(FirstLanguagePage, TheDeveloperSwitchShowsTheChoiceAtOnceAndKeepsThePage) {
  Offline offline;
  // Set before the model is built, since checked() is already expected to be true straight after
  // construction.
  offline.services.defaults.set(DefaultsKeys::languageSwitch, true);
  FirstLanguageModel model(*offline.account, offline.services.defaults, offline.services.analytics);
  EXPECT_TRUE(model.checked());
  FirstLanguagePage page(model);
  page.show();
  click(page.continueButton());
  EXPECT_TRUE(offline.account->needsLanguage());
  // Still one view after Continue, so staying on the page does not report it again.
  EXPECT_EQ(countOf(offline.services.events, QStringLiteral("onboarding_step_viewed"), step("language")), 1);
}

// Starts each test with a signed-in account, so the page has someone whose settings it can ask the
// backend for.
class FirstLanguageOverDouble : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!double_.ready()) GTEST_SKIP() << "PostgreSQL cannot run here: " << double_.backend.error().toStdString();
    ASSERT_TRUE(double_.signIn());
    // Drops what the sign-in itself reported; the tests then count only events of the page.
    double_.services.events.events.clear();
  }
  test::AccountOverDouble double_;
};

// The row is in the database before the page is shown, so its check finds "it-IT", stores it as
// the capture language and ends the need for a choice.
TEST_F(FirstLanguageOverDouble, AnAccountsLearningLanguageIsTakenWithoutAsking) {
  double_.backend.execute(QStringLiteral("insert into public.account_settings (user_id, key, value, changed_at) "
                                         "values ('%1', 'language.learning', 'it-IT', now())")
                              .arg(double_.account->auth().userID()->toString(QUuid::WithoutBraces)));
  FirstLanguageModel model(*double_.account, double_.services.defaults, double_.services.analytics);
  FirstLanguagePage page(model);
  page.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !double_.account->needsLanguage(); }, 30000));
  EXPECT_EQ(double_.services.defaults.value(DefaultsKeys::captureLanguage), QStringLiteral("it-IT"));
  EXPECT_TRUE(page.progress()->isVisible()) << "the main window moves on; the page never offers its choice";
  // No choice was offered, so no language step was viewed.
  EXPECT_EQ(countOf(double_.services.events, QStringLiteral("onboarding_step_viewed"), step("language")), 0);
}

// The counterpart without a settings row: the check ends empty-handed. The wait is on checked(),
// because needsLanguage() stays true until the user has chosen.
TEST_F(FirstLanguageOverDouble, AnAccountWithoutOneIsOfferedTheChoice) {
  FirstLanguageModel model(*double_.account, double_.services.defaults, double_.services.analytics);
  FirstLanguagePage page(model);
  page.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.checked(); }, 30000));
  EXPECT_TRUE(page.choice()->isVisible());
  EXPECT_EQ(countOf(double_.services.events, QStringLiteral("onboarding_step_viewed"), step("language")), 1);
}

// Two appearances and two presses are counted apart: views go to analytics, presses to the
// settings object.
TEST(PermissionPage, EachAppearanceIsReportedAndEveryPressAsksAndOpensTheSettings) {
  Offline offline;
  FakeAccessibilitySettings settings;
  DesktopCapture x11;
  PermissionPage page(x11.permissionPage(Shortcut::standard(), true), settings, offline.services.analytics);
  EXPECT_EQ(page.button()->text(), QStringLiteral("Open Accessibility Settings"));
  page.show();
  page.hide();
  page.show();
  EXPECT_EQ(countOf(offline.services.events, QStringLiteral("onboarding_step_viewed"), step("permission")), 2);
  click(page.button());
  click(page.button());
  // Each press does both things, so a second press asks and opens again instead of being ignored.
  EXPECT_EQ(settings.requests, 2);
  EXPECT_EQ(settings.opened, 2);
  EXPECT_EQ(offline.services.events.events.size(), 2) << "pressing sends nothing";
}

// Runs permissionPage() alone, without a widget, for two kinds of desktop. Both must speak of
// "this computer" and leave out "Mac".
TEST(PermissionPage, ItsTextsSayWhatThisDesktopOffers) {
  const struct {
    const char* name;
    bool doubleCopy;
    bool settingsPage;
    const char* lead;
    const char* button;
  } cases[] = {
      {"X11 with a settings page", true, true, "Select a word in any application and press Ctrl+C twice.",
       "Open Accessibility Settings"},
      {"GNOME on Wayland, without one", false, false, "Choose a capture shortcut in Settings, then select",
       "Turn On Accessibility"},
  };
  for (const auto& c : cases) {
    // Adds the row's name to any failure inside the loop, which would otherwise not tell which
    // desktop it was.
    SCOPED_TRACE(c.name);
    DesktopCapture desktop;
    desktop.doubleCopy = c.doubleCopy;
    const auto texts = desktop.permissionPage(Shortcut::standard(), c.settingsPage);
    EXPECT_TRUE(texts.lead.startsWith(QString::fromUtf8(c.lead))) << texts.lead.toStdString();
    EXPECT_EQ(texts.button, QString::fromUtf8(c.button));
    EXPECT_TRUE(texts.why.contains(QStringLiteral("this computer")));
    EXPECT_FALSE(texts.why.contains(QStringLiteral("Mac")));
  }
}

}  // namespace
}  // namespace dravin
