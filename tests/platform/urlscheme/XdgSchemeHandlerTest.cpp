#include "platform/urlscheme/xdg/XdgSchemeHandler.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "support/DesktopEntryCommand.h"
#include "support/TempDir.h"

namespace dravin {
namespace {

// The default handler of the scheme as GIO finds it in a data home of the test's own.
QString defaultHandler(const QString& dataHome, const QString& scheme) {
  QProcess gio;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
  env.insert(QStringLiteral("XDG_DATA_DIRS"), dataHome + QStringLiteral("/none"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dataHome + QStringLiteral("/config"));
  gio.setProcessEnvironment(env);
  gio.start(QStringLiteral("gio"), {QStringLiteral("mime"), QStringLiteral("x-scheme-handler/") + scheme});
  if (!gio.waitForFinished(20000)) return {};
  return QString::fromUtf8(gio.readAllStandardOutput());
}

TEST(XdgSchemeHandler, InstallsAHiddenEntryForTheSchemeThatTheDesktopFinds) {
  test::TempDir home;
  const QString folder = home.path(QStringLiteral("applications"));
  // A path the entry's quoting must carry whole: spaces, a quote, a dollar
  // and a backslash.
  const QString program = home.path(QStringLiteral("my apps/dra\"vin $HOME\\50.bin"));
  // The desktop lists an entry only when its program is there.
  ASSERT_TRUE(QDir().mkpath(home.path(QStringLiteral("my apps"))));
  QFile executable(program);
  ASSERT_TRUE(executable.open(QIODevice::WriteOnly));
  executable.write("#!/bin/sh\n");
  executable.close();
  executable.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  XdgSchemeHandler handler(folder, program, QStringLiteral("dravin-mac"));
  QSignalSpy registered(&handler, &XdgSchemeHandler::registered);
  handler.install();
  ASSERT_TRUE(registered.wait(30000) || registered.size() == 1);

  QFile file(handler.filePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString entry = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(entry.contains(QStringLiteral("\nMimeType=x-scheme-handler/dravin-mac;\n")));
  EXPECT_TRUE(entry.contains(QStringLiteral("\nNoDisplay=true\n")));
  const QString callback = QStringLiteral("dravin-mac://auth-callback?code=a%2Bb&x=1");
  EXPECT_EQ(test::desktopEntryCommand(handler.filePath(), callback), (QStringList{program, callback}));

  // A percent sign is no field code.
  XdgSchemeHandler percent(home.path(QStringLiteral("other")), QStringLiteral("/opt/50% off/dravin"), QStringLiteral("dravin-mac"));
  EXPECT_TRUE(percent.entry().contains(QStringLiteral("50%% off")));

  if (QStandardPaths::findExecutable(QStringLiteral("update-desktop-database")).isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty()) {
    GTEST_SKIP() << "update-desktop-database or gio is not installed (desktop-file-utils, libglib2.0-bin)";
  }
  EXPECT_TRUE(defaultHandler(home.path(), QStringLiteral("dravin-mac")).contains(QLatin1String(XdgSchemeHandler::kEntryName)));

  // Installed again unchanged: nothing is written or run.
  const QDateTime written = QFileInfo(handler.filePath()).lastModified();
  handler.install();
  EXPECT_EQ(registered.size(), 2);  // at once
  EXPECT_EQ(QFileInfo(handler.filePath()).lastModified(), written);
}

}  // namespace
}  // namespace dravin
