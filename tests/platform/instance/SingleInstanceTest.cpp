#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/instance/SingleInstance.h"
#include "support/TempDir.h"

namespace dravin {
namespace {

TEST(SingleInstance, TheFirstListensAndALaterOneHandsItsMessageOver) {
  test::TempDir dir;
  SingleInstance first(dir.path(QStringLiteral("Dravin")));
  ASSERT_EQ(first.claim("reopen"), SingleInstance::Claim::First) << first.error().toStdString();
  QSignalSpy received(&first, &SingleInstance::received);

  // The later start runs in a process of its own, as a second `dravin` does.
  bool handed = false;
  std::thread later([&] {
    SingleInstance second(dir.path(QStringLiteral("Dravin")));
    handed = second.claim("reopen") == SingleInstance::Claim::Handed;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 10000));
  later.join();
  EXPECT_TRUE(handed);
  EXPECT_EQ(received.front().front().toByteArray(), QByteArray("reopen"));
}

TEST(SingleInstance, OnlyTheUserMayEnterTheFolderOrTheSocket) {
  test::TempDir dir;
  const QString folder = dir.path(QStringLiteral("Dravin"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ::chmod(QFile::encodeName(folder).constData(), 0755);
  SingleInstance first(folder);
  ASSERT_EQ(first.claim("reopen"), SingleInstance::Claim::First);
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 077, 0u) << "made private";
  ASSERT_EQ(::stat(QFile::encodeName(first.socketPath()).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 077, 0u) << "the socket too";
}

TEST(SingleInstance, ASocketLeftByACrashDoesNotBlockTheNextStart) {
  test::TempDir dir;
  const QString folder = dir.path(QStringLiteral("Dravin"));
  ASSERT_TRUE(QDir().mkpath(folder));
  // A bound socket file nobody listens on, as a killed process leaves it.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray path = QFile::encodeName(folder + QStringLiteral("/instance"));
  std::memcpy(address.sun_path, path.constData(), path.size());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
  ASSERT_TRUE(QFileInfo::exists(folder + QStringLiteral("/instance")));
  // And the lock file of a process on this machine that is gone.
  QFile lock(folder + QStringLiteral("/instance.lock"));
  ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
  lock.write("999999\ndravin\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  lock.close();

  SingleInstance next(folder);
  EXPECT_EQ(next.claim("reopen"), SingleInstance::Claim::First) << next.error().toStdString();
}

TEST(SingleInstance, AFolderOfAnotherKindIsRefused) {
  test::TempDir dir;
  QFile file(dir.path(QStringLiteral("Dravin")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  SingleInstance instance(dir.path(QStringLiteral("Dravin")));
  EXPECT_EQ(instance.claim("reopen"), SingleInstance::Claim::Failed);
}

TEST(SingleInstance, TheDefaultFolderIsInTheSessionsRuntimeFolder) {
  test::TempDir dir;
  const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
  EXPECT_EQ(SingleInstance::defaultFolder(), dir.path() + QStringLiteral("/Dravin"));
  qputenv("XDG_RUNTIME_DIR", "");
  EXPECT_TRUE(SingleInstance::defaultFolder().endsWith(QStringLiteral("/dravin-%1").arg(::getuid())));
  qputenv("XDG_RUNTIME_DIR", saved);
}

}  // namespace
}  // namespace dravin
