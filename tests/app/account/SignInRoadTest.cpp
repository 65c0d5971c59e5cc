#include <QDir>
#include <QProcess>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include "app/DravinApp.h"
#include "platform/instance/SingleInstance.h"
#include "platform/urlscheme/xdg/XdgSchemeHandler.h"
#include "support/AccountOverDouble.h"
#include "support/DesktopEntryCommand.h"
#include "support/TempDir.h"

namespace dravin {
namespace {

// The whole road of a sign-in: the browser opens the backend's sign-in
// page, comes back to "dravin-mac://auth-callback?code=…", the desktop runs
// our handler's entry for it (the application itself), and that hands the
// address to the running instance, where the waiting sign-in takes it.
TEST(SignInRoad, TheBrowsersWayBackReachesTheRunningInstanceThroughTheDesktopsHandler) {
  test::AccountOverDouble double_;
  if (!double_.ready()) GTEST_SKIP() << "PostgreSQL cannot run here: " << double_.backend.error().toStdString();
  test::TempDir home;
  const QString runtime = home.path(QStringLiteral("runtime"));
  ASSERT_TRUE(QDir().mkpath(runtime));
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

  // The running instance, and what it does with a handed-over callback.
  SingleInstance instance(runtime + QStringLiteral("/Dravin"));
  ASSERT_EQ(instance.claim("reopen"), SingleInstance::Claim::First) << instance.error().toStdString();
  QList<bool> taken;
  QObject::connect(&instance, &SingleInstance::received, [&](const QByteArray& message) {
    if (!message.startsWith(DravinApp::kCallbackMessage)) return;
    taken << double_.account->auth().handleCallback(QString::fromUtf8(message.mid(qstrlen(DravinApp::kCallbackMessage))));
  });

  XdgSchemeHandler handler(home.path(QStringLiteral("applications")), QStringLiteral(DRAVIN_EXECUTABLE),
                           QString::fromLatin1(AuthService::kCallbackScheme));
  handler.install();

  // The desktop runs the entry's command for the address, without a shell.
  const auto openWithHandler = [&](const QString& address) {
    const QStringList command = test::desktopEntryCommand(handler.filePath(), address);
    EXPECT_EQ(command.value(0), QStringLiteral(DRAVIN_EXECUTABLE));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(command.value(0), command.mid(1));
    // The instance answers on this event loop while the second start waits.
    EXPECT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 30000));
    return process.exitCode();
  };

  auto signIn = double_.account->auth().signInWithBrowser();
  const QString back = test::followSignIn(double_.services.network, double_.services.browser.opened.last());
  ASSERT_TRUE(back.startsWith(QStringLiteral("dravin-mac://auth-callback?code=")));
  EXPECT_EQ(openWithHandler(back), 0) << "handed over, the second start ends";
  const auto result = QCoro::waitFor(std::move(signIn));
  ASSERT_TRUE(result.ok()) << result.error().cause.toStdString();
  EXPECT_EQ(taken, QList<bool>{true});
  EXPECT_TRUE(double_.account->auth().isSignedIn());
  EXPECT_FALSE(double_.account->needsSignIn());

  // The same address again, with no sign-in waiting: handed over, refused.
  EXPECT_EQ(openWithHandler(back), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return taken.size() == 2; }, 10000));
  EXPECT_EQ(taken.last(), false);
}

}  // namespace
}  // namespace dravin
