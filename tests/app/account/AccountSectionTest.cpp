/*
 * Tests the account section from its wording up to its buttons: first the sync line as a plain
 * function of status and time, then the section without a backend, then the section clicked
 * through against a backend double. Clicks and progress changes go in at one end and the visible
 * widgets are checked at the other. Work that needs the backend finishes later, so those tests run
 * the event loop until the view or model shows the result.
 */
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/account/AccountSection.h"
#include "app/account/AccountSectionModel.h"
#include "app/account/SignInButton.h"
#include "app/account/SignInButtonModel.h"
#include "app/widgets/Form.h"
#include "app/widgets/PillButton.h"
#include "core/account/AccountTexts.h"
#include "core/sync/SyncProgress.h"
#include "support/AccountOverDouble.h"

namespace dravin {
namespace {

// Sends a mouse press and release instead of calling the button's slot, so a disabled button does
// not react, as with a learner's click.
void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }

// The section over an account, in the settings window's place.
struct Section {
  Section(Account& account, Analytics& analytics)
      : model(account, progress),
        signIn(account, analytics, QString::fromLatin1(SignInButtonModel::kSettings)),
        view(model, signIn) {
    // Child widgets report isVisible() only once their window is shown, and the tests rely on
    // that.
    view.show();
  }
  // The order of these members matters: they are built from top to bottom, and each one is given
  // references to those above it. The view goes first on destruction, while its models still
  // exist.
  SyncProgress progress;
  AccountSectionModel model;
  SignInButtonModel signIn;
  AccountSection view;
};

TEST(AccountTexts, TheSyncLineAndHowLongAgo) {
  // A fixed moment, so that the cases near a day or month boundary give the same text whenever the
  // test runs.
  const QDateTime now(QDate(2026, 3, 14), QTime(9, 30));
  using Status = SyncProgress::Status;
  // Calendar days come before hours: 23:00 the evening before is only 10.5 hours back, yet reads
  // as yesterday, while 3 hours back is 06:30 the same day. Likewise one month back is 14
  // February, 28 days ago, and reads as last month, not as 4 weeks. A running sync hides the time
  // even when one is known.
  const struct {
    Status status;
    std::optional<QDateTime> last;
    const char* line;
  } cases[] = {
      {Status::Syncing, now.addSecs(-60), "Syncing…"},
      {Status::Idle, std::nullopt, "Not synced yet"},
      {Status::Failed, std::nullopt, "Not synced yet"},
      {Status::Failed, now.addSecs(-5 * 60), "Synced 5 minutes ago"},  // a failure has no text of its own
      {Status::Idle, now.addSecs(-20), "Synced now"},
      {Status::Idle, now.addSecs(-60), "Synced 1 minute ago"},
      {Status::Idle, now.addSecs(-3 * 3600), "Synced 3 hours ago"},
      {Status::Idle, QDateTime(QDate(2026, 3, 13), QTime(23, 0)), "Synced yesterday"},
      {Status::Idle, now.addDays(-4), "Synced 4 days ago"},
      {Status::Idle, now.addDays(-9), "Synced last week"},
      {Status::Idle, now.addDays(-21), "Synced 3 weeks ago"},
      {Status::Idle, now.addMonths(-1), "Synced last month"},
      {Status::Idle, now.addMonths(-5), "Synced 5 months ago"},
      {Status::Idle, now.addYears(-1), "Synced last year"},
      {Status::Idle, now.addYears(-3), "Synced 3 years ago"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AccountTexts::syncLine(c.status, c.last, now), QString::fromUtf8(c.line)) << c.line;
  }
}

TEST(AccountSection, WithoutABackendOnlyTheLineSaysSo) {
  test::Services services;
  // A null backend is how an account without sign-in is made; the model must then report
  // Unconfigured, and neither of the other two parts may show.
  Account account(services.accountParts(), nullptr);
  Section section(account, services.analytics);
  EXPECT_EQ(section.model.state(), AccountSectionModel::State::Unconfigured);
  EXPECT_TRUE(section.view.unconfigured()->isVisible());
  EXPECT_EQ(section.view.unconfigured()->text(), QStringLiteral("Sign-in isn't configured in this build."));
  EXPECT_FALSE(section.view.signedIn()->isVisible());
  EXPECT_FALSE(section.view.signedOut()->isVisible());
}

// Gives each test a signed-out section over a fresh account and backend double.
class AccountSectionOverDouble : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp also skips the test body, so no test meets the section that was not made.
    if (!double_.ready()) GTEST_SKIP() << "PostgreSQL cannot run here: " << double_.backend.error().toStdString();
    section = std::make_unique<Section>(*double_.account, double_.services.analytics);
  }
  void signIn() {
    ASSERT_TRUE(double_.signIn());
    ASSERT_EQ(section->model.state(), AccountSectionModel::State::SignedIn);
  }

  test::AccountOverDouble double_;
  // Declared after the double so that it is destroyed first; it holds references to the double's
  // account and analytics.
  std::unique_ptr<Section> section;
};

TEST_F(AccountSectionOverDouble, SignedOutItOffersSignInAndSignedInItShowsTheAccountAndTheSync) {
  AccountSection& view = section->view;
  EXPECT_TRUE(view.signedOut()->isVisible());
  EXPECT_TRUE(view.signInButton()->isVisible());
  EXPECT_FALSE(view.signedIn()->isVisible());

  signIn();  // the section follows the account
  EXPECT_TRUE(view.signedIn()->isVisible());
  EXPECT_FALSE(view.signedOut()->isVisible());
  EXPECT_EQ(view.syncLine()->text(), QStringLiteral("Not synced yet"));
  // The progress is set by hand, with no sync running, to show that the line follows the object's
  // changes by itself.
  section->progress.setStatus(SyncProgress::Status::Syncing);
  EXPECT_EQ(view.syncLine()->text(), QStringLiteral("Syncing…"));
  section->progress.setStatus(SyncProgress::Status::Idle);
  // Counted from the real clock, because the view is not handed a fixed time as the text function
  // is.
  section->progress.setLastSyncedAt(QDateTime::currentDateTime().addSecs(-120));
  EXPECT_EQ(view.syncLine()->text(), QStringLiteral("Synced 2 minutes ago"));
  click(view.syncNowButton());
  click(view.syncNowButton());
  EXPECT_EQ(double_.services.sync.requests, 2) << "never disabled; the engine drops what overlaps";

  int left = 0;
  double_.account->setWillLeaveAccount([&] { ++left; });
  click(view.signOutButton());
  // Signing out completes in the event loop, so the view is polled for up to 30 seconds before the
  // results are checked.
  ASSERT_TRUE(QTest::qWaitFor([&] { return view.signedOut()->isVisible(); }, 30000));
  EXPECT_EQ(left, 1);
  EXPECT_FALSE(double_.sessionItem.stored());
}

TEST_F(AccountSectionOverDouble, DeletingAsksFirstShowsItIsRunningAndAFailureStaysUntilTheNextTry) {
  signIn();
  AccountSection& view = section->view;
  int left = 0;
  double_.account->setWillLeaveAccount([&] { ++left; });

  // Cancel: nothing happens.
  click(view.deleteButton());
  // An assertion that stops the test, since the next lines use the pointer. It is null whenever no
  // question is open, as the check after the rejection shows.
  ASSERT_NE(view.confirmation(), nullptr);
  EXPECT_EQ(view.confirmation()->text(), QStringLiteral("Delete your account?"));
  view.confirmation()->reject();
  EXPECT_EQ(view.confirmation(), nullptr);
  EXPECT_FALSE(section->model.confirmingDelete());
  EXPECT_EQ(left, 0);

  // A deletion the backend refuses: the red line, still signed in.
  test::HttpServer::Fault down;
  down.status = 500;
  // Set up before the click, so that the fault is already waiting when the deletion's request
  // arrives.
  double_.backend.failNext(down);
  click(view.deleteButton());
  ASSERT_NE(view.confirmation(), nullptr);
  // Found by object name, so the test does not depend on the button's caption.
  click(view.confirmation()->findChild<QPushButton*>(QStringLiteral("deleteAccount")));
  // Checked straight after the click, before the event loop is run to wait for the answer, so the
  // deletion is still under way.
  EXPECT_EQ(view.deleteButton()->text(), QStringLiteral("Deleting…"));
  EXPECT_FALSE(view.deleteButton()->isEnabled());
  EXPECT_EQ(left, 1) << "the readers close before the request";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !section->model.deleting(); }, 30000));
  EXPECT_TRUE(view.deleteFailure()->isVisible());
  EXPECT_EQ(view.deleteFailure()->text(), QStringLiteral("Couldn't delete your account. Try again."));
  EXPECT_TRUE(view.deleteButton()->isEnabled());
  EXPECT_TRUE(double_.account->auth().isSignedIn());

  // The next try clears the line at once, and succeeds.
  click(view.deleteButton());
  click(view.confirmation()->findChild<QPushButton*>(QStringLiteral("deleteAccount")));
  // Also checked before waiting: the old failure must vanish when the new try starts, not when it
  // succeeds.
  EXPECT_FALSE(view.deleteFailure()->isVisible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return view.signedOut()->isVisible(); }, 30000));
  EXPECT_FALSE(view.deleteFailure()->isVisible());
  // One call for each confirmed deletion, the refused one included; the cancelled question added
  // none.
  EXPECT_EQ(left, 2);
  // Asks the backend's own database, since a signed-out view alone would not prove that the
  // account is gone.
  EXPECT_TRUE(double_.backend.query(QStringLiteral("select id from auth.users where email = 'learner@privaterelay.example'")).isEmpty());
}

}  // namespace
}  // namespace dravin
