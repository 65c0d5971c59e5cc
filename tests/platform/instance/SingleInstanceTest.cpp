/*
 * Checks that one process at a time holds a folder's lock and socket, and that a later start hands
 * its message to the holder. Where the holder is in the test's own thread, it answers only while
 * that thread's event loop runs, so the later start is put on a second thread and the test waits
 * with qWaitFor. Where the holder must be stopped or short of descriptors, FirstProcess forks a
 * real process for it. Raw sockets play the clients that do not follow the protocol.
 */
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

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <vector>

#include <QEventLoop>
#include <QTimer>

#include "platform/instance/SingleInstance.h"
#include "support/TempDir.h"

namespace dravin {
namespace {

// A connected socket to the local socket at `path`; -1 when it cannot connect.
int rawConnection(const QString& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(path);
  // The address was zeroed, so the copied name stays terminated as long as the path is shorter
  // than sun_path.
  std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  // The caller owns the descriptor and closes it.
  return fd;
}

// Whether the other end closed `fd` within `limit`.
bool closedWithin(int fd, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    // The server may live in this very thread, and then it can only hang up while its events are
    // processed.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 10) > 0) {
      char buffer[64];
      // Readable means data or a hang-up. A result of 0 is the end of the stream and a negative
      // one an error, and both count as closed; received data is thrown away and the wait goes on.
      if (::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) <= 0) return true;
    }
  }
  return false;
}

// The first instance in a process of its own, as a running `dravin` is,
// until the test ends; `files`: that process's limit of open files.
class FirstProcess {
 public:
  // The child reports over a pipe whether its claim succeeded, so the constructor returns only
  // once the socket is there, the claim has failed or ten seconds have passed.
  explicit FirstProcess(const QString& folder, rlim_t files = 0) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      // The limit is lowered before the instance exists, so its lock, its socket and its
      // connections all count against it. 0 keeps the inherited limit.
      if (files > 0) {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = files;
        ::setrlimit(RLIMIT_NOFILE, &limit);
      }
      SingleInstance first(folder);
      const char claimed = first.claim("reopen") == SingleInstance::Claim::First ? '1' : '0';
      [[maybe_unused]] const auto written = ::write(ready[1], &claimed, 1);
      QEventLoop loop;
      // Ends the child after a minute even if the test process dies without running the
      // destructor.
      QTimer::singleShot(60000, &loop, &QEventLoop::quit);
      loop.exec();
      // Leaves without running destructors or exit handlers, which the child inherited from the
      // test process, and keeps it from returning into the test.
      std::_Exit(0);
    }
    ::close(ready[1]);
    pollfd p{ready[0], POLLIN, 0};
    char claimed = '0';
    // On a time-out or a closed pipe started_ stays false, which the tests assert on before they
    // go on.
    if (::poll(&p, 1, 10000) > 0 && ::read(ready[0], &claimed, 1) == 1) started_ = claimed == '1';
    ::close(ready[0]);
  }
  ~FirstProcess() {
    // pid_ is still -1 when the pipe or the fork failed, and kill with -1 would signal every
    // process this user may signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  bool started() const { return started_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  bool started_ = false;
};

TEST(SingleInstance, TheFirstListensAndALaterOneHandsItsMessageOver) {
  test::TempDir dir;
  SingleInstance first(dir.path(QStringLiteral("Dravin")));
  ASSERT_EQ(first.claim("reopen"), SingleInstance::Claim::First) << first.error().toStdString();
  // The spy is attached before the later start runs, or the signal could be missed.
  QSignalSpy received(&first, &SingleInstance::received);

  // The later start runs in a process of its own, as a second `dravin` does.
  bool handed = false;
  std::thread later([&] {
    SingleInstance second(dir.path(QStringLiteral("Dravin")));
    // Written by the other thread and read only after join, so it needs no lock.
    handed = second.claim("reopen") == SingleInstance::Claim::Handed;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 10000));
  later.join();
  EXPECT_TRUE(handed);
  // The first front is the first signal, the second its first argument.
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
  // The folder began as 0755, where the mask 077 leaves 055; claim has to clear those bits on a
  // folder that already exists.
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
  // bind creates the file and closing the descriptor does not remove it, so the path stays behind
  // with no listener.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
  ASSERT_TRUE(QFileInfo::exists(folder + QStringLiteral("/instance")));
  // And the lock file of a process on this machine that is gone.
  QFile lock(folder + QStringLiteral("/instance.lock"));
  ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
  // One line each for the process number, the program and the host. The host is this machine's, as
  // a process number says nothing about another one.
  lock.write("999999\ndravin\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  lock.close();

  SingleInstance next(folder);
  EXPECT_EQ(next.claim("reopen"), SingleInstance::Claim::First) << next.error().toStdString();
}

TEST(SingleInstance, AFolderOfAnotherKindIsRefused) {
  test::TempDir dir;
  // A plain file stands where the folder should be, so there is no place for a lock or a socket.
  QFile file(dir.path(QStringLiteral("Dravin")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  SingleInstance instance(dir.path(QStringLiteral("Dravin")));
  EXPECT_EQ(instance.claim("reopen"), SingleInstance::Claim::Failed);
}

TEST(SingleInstance, AHolderThatDoesNotAnswerKeepsItsLockAndItsSocket) {
  test::TempDir dir;
  const QString folder = dir.path(QStringLiteral("Dravin"));
  FirstProcess first(folder);
  ASSERT_TRUE(first.started());
  // A stopped process keeps its lock and its listening socket but answers nothing, unlike one that
  // is gone.
  ASSERT_EQ(::kill(first.pid(), SIGSTOP), 0);
  {
    // The inner scope destroys the refused instance before the holder resumes, so the third claim
    // also shows that its clean-up left the holder's socket in place.
    SingleInstance second(folder);
    EXPECT_EQ(second.claim("reopen"), SingleInstance::Claim::Failed) << "a stopped holder is still the one instance";
    EXPECT_TRUE(second.error().contains(QStringLiteral("did not answer"))) << second.error().toStdString();
  }
  ASSERT_EQ(::kill(first.pid(), SIGCONT), 0);
  SingleInstance third(folder);
  EXPECT_EQ(third.claim("reopen"), SingleInstance::Claim::Handed) << "the socket is still the holder's";
}

TEST(SingleInstance, ConnectionsHeldOpenNeverMakeASecondInstance) {
  test::TempDir dir;
  const QString folder = dir.path(QStringLiteral("Dravin"));
  // Fewer descriptors than the connections held, as 1,100 are past 1,024.
  FirstProcess first(folder, 64);
  ASSERT_TRUE(first.started());
  std::vector<int> held;
  // 200 attempts against a limit of 64 open files, so the holder runs out long before the loop
  // ends.
  for (int i = 0; i < 200; ++i) {
    const int fd = rawConnection(folder + QStringLiteral("/instance"));
    if (fd < 0) break;
    held.push_back(fd);
  }
  SingleInstance second(folder);
  // Handed and Failed are both accepted, as either leaves one instance; only a second First would
  // be wrong.
  EXPECT_NE(second.claim("reopen"), SingleInstance::Claim::First);
  for (const int fd : held) ::close(fd);
}

TEST(SingleInstance, AClientPastTheMessageOrTimeLimitOrTheConnectionsIsDropped) {
  test::TempDir dir;
  SingleInstance first(dir.path(QStringLiteral("Dravin")));
  ASSERT_EQ(first.claim("reopen"), SingleInstance::Claim::First);
  QSignalSpy received(&first, &SingleInstance::received);

  // A message without its line end, as long as the client likes: it is
  // cut off after its first few kilobytes, not buffered whole.
  const int talker = rawConnection(first.socketPath());
  ASSERT_GE(talker, 0);
  // The writer thread updates both while the main thread waits on them, hence the atomics.
  std::atomic<qint64> sent{0};
  std::atomic<bool> stopped{false};
  std::thread writer([&] {
    const QByteArray chunk(64 * 1024, 'x');
    // The writer gives up at 64 MiB, which is 1,024 chunks of 64 KiB, so the thread ends even if
    // the server reads everything.
    while (sent < 64 * 1024 * 1024) {
      // With MSG_NOSIGNAL a closed peer gives an error that ends the loop, where SIGPIPE would end
      // the whole test process.
      const ssize_t n = ::send(talker, chunk.constData(), size_t(chunk.size()), MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += n;
    }
    stopped = true;
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return stopped.load(); }, 20000));
  ::shutdown(talker, SHUT_RDWR);
  // The shutdown frees a writer still blocked in send, so join cannot hang.
  writer.join();
  ::close(talker);
  // The bound is far above a few kilobytes because the kernel's socket buffers also take in data
  // the server never reads.
  EXPECT_LT(sent.load(), 16 * 1024 * 1024) << "the server kept reading";

  // A client that says nothing is dropped after its time.
  const int silent = rawConnection(first.socketPath());
  ASSERT_GE(silent, 0);
  EXPECT_TRUE(closedWithin(silent, std::chrono::seconds(10)));
  ::close(silent);

  // Past the limit of connections, a new one is closed at once.
  std::vector<int> held;
  for (int i = 0; i < 8; ++i) held.push_back(rawConnection(first.socketPath()));
  // Gives the server's event loop time to accept the eight, so that the next connection is the one
  // past the limit.
  QTest::qWait(100);
  const int extra = rawConnection(first.socketPath());
  ASSERT_GE(extra, 0);
  EXPECT_TRUE(closedWithin(extra, std::chrono::milliseconds(1000))) << "well before the time limit";
  // Dropping the newcomer must not cost an earlier client its place.
  EXPECT_FALSE(closedWithin(held.front(), std::chrono::milliseconds(200))) << "the ones before it wait their time";
  ::close(extra);
  // Frees the places again, which the real message below needs.
  for (const int fd : held) ::close(fd);
  EXPECT_EQ(received.count(), 0);

  // And a message of its size still comes through.
  bool handed = false;
  std::thread later([&] {
    SingleInstance second(dir.path(QStringLiteral("Dravin")));
    handed = second.claim("reopen") == SingleInstance::Claim::Handed;
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 10000));
  later.join();
  EXPECT_TRUE(handed);
}

TEST(SingleInstance, TheDefaultFolderIsInTheSessionsRuntimeFolder) {
  test::TempDir dir;
  const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
  EXPECT_EQ(SingleInstance::defaultFolder(), dir.path() + QStringLiteral("/Dravin"));
  // An empty variable counts as unset, and the folder then carries the user's number in its name
  // to keep users apart.
  qputenv("XDG_RUNTIME_DIR", "");
  EXPECT_TRUE(SingleInstance::defaultFolder().endsWith(QStringLiteral("/dravin-%1").arg(::getuid())));
  qputenv("XDG_RUNTIME_DIR", saved);
}

}  // namespace
}  // namespace dravin
