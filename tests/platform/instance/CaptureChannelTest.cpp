/*
 * Exercises the channel by which a short-lived process hands a key combination to the running
 * instance over a local socket. The channel lives on the test's thread and answers from its event
 * loop, while the requesting side blocks on a second thread. So each exchange needs the main
 * thread to keep its loop turning until the other thread is done. The socket's folder comes from
 * XDG_RUNTIME_DIR, which the fixture points at a temporary folder for each test.
 */
#include "platform/instance/CaptureChannel.h"

#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <QLocalSocket>

#include <future>
#include <vector>

#include "support/TempDir.h"

namespace dravin {
namespace {

class CaptureChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = qgetenv("XDG_RUNTIME_DIR");
    // This has to be set before a test builds its channel or asks for a socket path, or the
    // sockets would land in the session's real runtime folder.
    qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
  }
  void TearDown() override { qputenv("XDG_RUNTIME_DIR", saved); }
  test::TempDir dir;
  QByteArray saved;
};

TEST_F(CaptureChannelTest, ASecondProcessHandsTheCombinationToTheRunningOne) {
  CaptureChannel channel(QStringLiteral("capture-test"));
  std::vector<KeyEvent> presses;
  ASSERT_TRUE(channel.install([&](const KeyEvent& e) { presses.push_back(e); }));
  // Only this user may reach the socket.
  const QFileInfo socket(CaptureChannel::socketPath(QStringLiteral("capture-test")));
  // Masking leaves just the group and other bits, so the owner's own permissions do not matter
  // here.
  EXPECT_EQ(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
            QFile::Permissions());

  // The requesting side blocks on its socket, as the short-lived process does.
  std::future<bool> handed = std::async(std::launch::async, [] {
    return CaptureChannel::request(BoundKey{37, 786432, {}}, QStringLiteral("capture-test"));
  });
  // Polling with a zero wait keeps the event loop running. A plain get() would block the thread
  // that has to answer, and the request could not succeed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return handed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000));
  EXPECT_TRUE(handed.get());
  // The press is handled on a later turn than the answer, which the requester may already have.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !presses.empty(); }, 5000));
  // One request makes exactly one press, with 37 and 786432 arriving unchanged and not marked as a
  // repeat.
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0].keyCode, 37);
  EXPECT_EQ(presses[0].modifiers, 786432u);
  EXPECT_FALSE(presses[0].isRepeat);
}

TEST_F(CaptureChannelTest, WithoutARunningInstanceTheRequestFails) {
  EXPECT_FALSE(CaptureChannel::request(BoundKey{37, 786432, {}}, QStringLiteral("nobody-listens")));
}

TEST_F(CaptureChannelTest, ASecondInstanceDoesNotTakeTheSocketOver) {
  CaptureChannel first(QStringLiteral("capture-once"));
  ASSERT_TRUE(first.install([](const KeyEvent&) {}));
  CaptureChannel second(QStringLiteral("capture-once"));
  // The name is already held by a live channel, so the later install fails and the earlier one
  // stays installed.
  EXPECT_FALSE(second.install([](const KeyEvent&) {}));
  EXPECT_TRUE(first.isInstalled());
}

TEST_F(CaptureChannelTest, AMalformedMessageFiresNothing) {
  CaptureChannel channel(QStringLiteral("capture-bad"));
  int presses = 0;
  ASSERT_TRUE(channel.install([&](const KeyEvent&) { ++presses; }));
  std::future<bool> sent = std::async(std::launch::async, [] {
    // The socket is made inside the thread that uses it, as a QObject belongs to the thread that
    // creates it.
    QLocalSocket socket;
    socket.connectToServer(CaptureChannel::socketPath(QStringLiteral("capture-bad")));
    if (!socket.waitForConnected(5000)) return false;
    // A complete line with its line end, so it is refused for its content and not for being cut
    // short.
    socket.write("capture please\n");
    socket.waitForBytesWritten(5000);
    // The channel hangs up on it.
    return socket.waitForDisconnected(10000) || socket.state() == QLocalSocket::UnconnectedState;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000));
  EXPECT_TRUE(sent.get());
  EXPECT_EQ(presses, 0);
}

}  // namespace
}  // namespace dravin
