/*
 * Checks the desktop entry that XdgAutostart writes, switches off and reads back, and the rule
 * that switches autostart on by default. The first group works on real files in a temporary
 * folder. The second uses FakeAutostart, which counts the attempts, and Defaults, which remembers
 * from one call to the next that the attempt was made.
 */
#include <QFile>

#include <gtest/gtest.h>

#include "core/account/AutostartDefault.h"
#include "platform/defaults/Defaults.h"
#include "platform/autostart/fake/FakeAutostart.h"
#include "platform/autostart/xdg/XdgAutostart.h"
#include "support/TempDir.h"

namespace dravin {
namespace {

QByteArray contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(XdgAutostart, WritesADesktopEntryThatStartsTheApplication) {
  test::TempDir dir;
  // The folder does not exist yet, so enable() has to create it. The blank in the program's path
  // shows whether the Exec line is quoted, without which it would be split into two words.
  XdgAutostart item(dir.path(QStringLiteral("autostart")), QStringLiteral("/opt/my apps/dravin"));
  EXPECT_FALSE(item.isEnabled());
  QString error;
  ASSERT_TRUE(item.enable(&error)) << error.toStdString();
  EXPECT_TRUE(item.isEnabled());
  EXPECT_EQ(item.filePath(), dir.path(QStringLiteral("autostart/dravin.desktop")));
  const QByteArray entry = contents(item.filePath());
  EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
  // The line breaks on both sides make this match a whole line, not a part of a longer one.
  EXPECT_TRUE(entry.contains("\nType=Application\n"));
  EXPECT_TRUE(entry.contains("\nName=Dravin\n"));
  EXPECT_TRUE(entry.contains("\nExec=\"/opt/my apps/dravin\"\n")) << entry.toStdString();
}

TEST(XdgAutostart, AnEntryTheLearnerSwitchedOffIsOff) {
  test::TempDir dir;
  XdgAutostart item(dir.path(QStringLiteral("autostart")), QStringLiteral("/usr/bin/dravin"));
  QString error;
  ASSERT_TRUE(item.enable(&error));
  // Either line alone switches an entry off, so isEnabled() has to read the contents and not just
  // look for the file. Opening for writing empties the file, so each round tests one line by
  // itself.
  for (const QByteArray& off : {QByteArray("Hidden=true"), QByteArray("X-GNOME-Autostart-enabled=false")}) {
    QFile file(item.filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nExec=/usr/bin/dravin\n" + off + "\n");
    file.close();
    EXPECT_FALSE(item.isEnabled()) << off.toStdString();
  }
}

TEST(XdgAutostart, SwitchedOffTheEntryIsHiddenAndSwitchedOnAgainItStartsAgain) {
  test::TempDir dir;
  XdgAutostart item(dir.path(QStringLiteral("autostart")), QStringLiteral("/usr/bin/dravin"));
  QString error;
  ASSERT_TRUE(item.enable(&error));
  ASSERT_TRUE(item.disable(&error)) << error.toStdString();
  EXPECT_FALSE(item.isEnabled());
  // Hidden, so that an entry of the same name in the system's folder is off too.
  EXPECT_TRUE(contents(item.filePath()).contains("\nHidden=true\n"));
  // Switching on again must take the Hidden line away, since an entry that kept it would still
  // count as off.
  ASSERT_TRUE(item.enable(&error));
  EXPECT_TRUE(item.isEnabled());
  EXPECT_FALSE(contents(item.filePath()).contains("Hidden"));
}

TEST(XdgAutostart, AFolderThatCannotBeMadeIsAnError) {
  test::TempDir dir;
  // A plain file takes the folder's name, so the folder cannot be made, whatever rights the user
  // has.
  QFile blocker(dir.path(QStringLiteral("autostart")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  XdgAutostart item(dir.path(QStringLiteral("autostart")), QStringLiteral("/usr/bin/dravin"));
  QString error;
  EXPECT_FALSE(item.enable(&error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(AutostartDefault, SwitchesTheItemOnOncePerInstallation) {
  Defaults defaults;
  FakeAutostart item;
  enableAutostartByDefault(defaults, item);
  EXPECT_TRUE(item.enabled);
  item.enabled = false;  // the learner switched it off
  // The same Defaults is passed again, as at the next start. It remembers the first call, so the
  // learner's choice stands and the count of attempts remains 1.
  enableAutostartByDefault(defaults, item);
  EXPECT_FALSE(item.enabled);
  EXPECT_EQ(item.enables, 1);
}

TEST(AutostartDefault, AnItemAlreadyOnIsLeftAlone) {
  Defaults defaults;
  FakeAutostart item;
  item.enabled = true;
  enableAutostartByDefault(defaults, item);
  EXPECT_EQ(item.enables, 0);
  // The default counts as applied although nothing was switched on. Otherwise a learner who later
  // switched the item off would find it on again at the next start.
  EXPECT_TRUE(defaults.boolean(QStringLiteral("dravin.loginItem.defaulted")).value_or(false));
}

// The first attempt uses up the default even when it fails, so two calls make one attempt and the
// item stays off.
TEST(AutostartDefault, AFailureIsNotRetried) {
  Defaults defaults;
  FakeAutostart item;
  item.failure = QStringLiteral("read-only folder");
  enableAutostartByDefault(defaults, item);
  enableAutostartByDefault(defaults, item);
  EXPECT_EQ(item.enables, 1);
  EXPECT_FALSE(item.enabled);
}

}  // namespace
}  // namespace dravin
