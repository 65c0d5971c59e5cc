/*
 * Checks X11Clipboard against other X clients: helper windows own or select text, and xclip reads
 * the clipboard as an outside program would. Clipboard ownership moves between processes in their
 * own time, so the copy tests note changeCount() first, cause the copy and then wait for the count
 * to move. Helper windows must be ready before they are used, and focused before sendCopy(). Each
 * test declares its SentKeys before the clipboard built on it, so the clipboard is destroyed
 * first.
 */
#include "platform/clipboard/x11/X11Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include "platform/keymonitor/SentKeys.h"

#include "support/DesktopTarget.h"

namespace dravin {
namespace {

const QByteArray kPlain("the learner's own clipboard");
const QByteArray kHtml("<b>the learner's</b> own clipboard");
// The length is given because the bytes hold a NUL: 4 escaped bytes and the 7 of " binary" make
// 11. Without it the array would end at the NUL, after two bytes.
const QByteArray kBinary("\x01\x02\x00\xff binary", 11);

// What another client reads from CLIPBOARD in one target.
QByteArray readWithXclip(const QString& target) {
  return test::runTool(QStringLiteral("xclip"),
                       {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                        QStringLiteral("-t"), target});
}

TEST(X11ClipboardTest, RestoringASnapshotGivesBackEveryFormatByteForByte) {
  SentKeys sent;
  X11Clipboard clipboard{sent};
  auto owner = test::DesktopTarget::qt({QStringLiteral("--title"), QStringLiteral("Clipboard owner")});
  ASSERT_TRUE(owner && owner->waitReady());
  // Taken before the command: read afterwards, the count could already include the change, and the
  // wait for a higher one would fail.
  const quint64 before = clipboard.changeCount();
  ASSERT_TRUE(owner->command("own-clipboard", "owned"));
  ASSERT_TRUE(test::waitUntil([&] { return clipboard.changeCount() > before; }));

  const ClipboardSnapshot saved = clipboard.snapshot();
  QStringList formats;
  for (const auto& f : saved.formats) formats << f.first;
  EXPECT_TRUE(formats.contains(QStringLiteral("text/html"))) << formats.join(' ').toStdString();
  EXPECT_TRUE(formats.contains(QStringLiteral("application/x-dravin-sample"))) << formats.join(' ').toStdString();
  EXPECT_FALSE(formats.contains(QStringLiteral("TARGETS"))) << "the protocol's own targets are no content";

  // Another application copies over it, as a synthesised copy does.
  auto copier = test::DesktopTarget::gtk({QStringLiteral("--text"), QStringLiteral("copied word"),
                                          QStringLiteral("--select"), QStringLiteral("word")},
                                         false);
  ASSERT_TRUE(copier && copier->waitReady() && copier->focus());
  const quint64 beforeCopy = clipboard.changeCount();
  ASSERT_TRUE(clipboard.sendCopy());
  ASSERT_TRUE(test::waitUntil([&] { return clipboard.changeCount() > beforeCopy; }));
  // Proves that the copy replaced the clipboard, so the formats read below cannot be the first
  // owner's, left untouched.
  EXPECT_EQ(readWithXclip(QStringLiteral("UTF8_STRING")), QByteArray("word"));
  clipboard.restore(saved);
  owner.reset();  // the restored copy must not need its first owner

  EXPECT_EQ(readWithXclip(QStringLiteral("UTF8_STRING")), kPlain);
  EXPECT_EQ(readWithXclip(QStringLiteral("text/html")), kHtml);
  EXPECT_EQ(readWithXclip(QStringLiteral("application/x-dravin-sample")), kBinary);
  EXPECT_EQ(clipboard.text(ClipboardMode::Clipboard), QString::fromUtf8(kPlain));
  // The snapshot left TARGETS out, so the list of formats has to be made afresh for the restored
  // data. Clients that ask for this list first would otherwise miss the private format.
  EXPECT_TRUE(readWithXclip(QStringLiteral("TARGETS")).contains("application/x-dravin-sample"));
}

TEST(X11ClipboardTest, EveryCopyCountsAlsoOfTheSameText) {
  SentKeys sent;
  X11Clipboard clipboard{sent};
  auto owner = test::DesktopTarget::qt({QStringLiteral("--title"), QStringLiteral("Copies twice")});
  ASSERT_TRUE(owner && owner->waitReady());
  for (int i = 0; i < 2; ++i) {
    const quint64 before = clipboard.changeCount();
    ASSERT_TRUE(owner->command("own-clipboard", "owned"));
    // Equality, not "greater": a copy left uncounted because its text is the same fails here, and
    // so does one that adds two at once. EXPECT lets the second round run even if the first fails.
    EXPECT_TRUE(test::waitUntil([&] { return clipboard.changeCount() == before + 1; })) << i;
  }
}

TEST(X11ClipboardTest, SendCopyReleasesHeldModifiersAndCopiesFromTheFocusedWindow) {
  SentKeys sent;
  X11Clipboard clipboard{sent};
  auto target = test::DesktopTarget::gtk({QStringLiteral("--text"), QStringLiteral("copy this word please"),
                                          QStringLiteral("--select"), QStringLiteral("word")},
                                         false);
  ASSERT_TRUE(target && target->waitReady());
  ASSERT_TRUE(target->focus());
  // Held from a custom shortcut: Super+Ctrl+C would be no copy.
  test::runTool(QStringLiteral("xdotool"), {QStringLiteral("keydown"), QStringLiteral("super")});
  const quint64 before = clipboard.changeCount();
  ASSERT_TRUE(clipboard.sendCopy());
  EXPECT_TRUE(test::waitUntil([&] { return clipboard.changeCount() > before; }));
  // Just the selected word, not the whole text, shows that the copy took the window's selection.
  EXPECT_EQ(clipboard.text(ClipboardMode::Clipboard), QStringLiteral("word"));
  // A key pressed through xdotool stays down in the X server until it is released, so Super would
  // still be held in whatever runs next.
  test::runTool(QStringLiteral("xdotool"), {QStringLiteral("keyup"), QStringLiteral("super")});
}

TEST(X11ClipboardTest, PrimaryBelongsToTheClientThatSelected) {
  SentKeys sent;
  X11Clipboard clipboard{sent};
  auto selecting = test::DesktopTarget::gtk({QStringLiteral("--text"), QStringLiteral("a selected word"),
                                             QStringLiteral("--select"), QStringLiteral("selected")},
                                            false);
  auto other = test::DesktopTarget::gtk({QStringLiteral("--text"), QStringLiteral("nothing selected")}, false);
  ASSERT_TRUE(selecting && selecting->waitReady() && other && other->waitReady());
  // The window claims PRIMARY in its own time, so ownership is waited for; the checks below then
  // describe a settled state.
  ASSERT_TRUE(test::waitUntil([&] { return clipboard.primaryBelongsTo(selecting->window()); }));
  EXPECT_FALSE(clipboard.primaryBelongsTo(other->window()));
  // 0 is X11's None, which names no window and so can own nothing.
  EXPECT_FALSE(clipboard.primaryBelongsTo(0));
  EXPECT_EQ(clipboard.text(ClipboardMode::Primary), QStringLiteral("selected"));
}

}  // namespace
}  // namespace dravin
