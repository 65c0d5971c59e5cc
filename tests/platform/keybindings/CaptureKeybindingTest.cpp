/*
 * Checks how the capture shortcut is kept among the desktop's custom keybindings, over a fake that
 * holds the list of paths and the entries in memory. An entry counts only with both parts, its
 * path in the list and its values under that path, so the tests look at both. add is the one call
 * that writes ours; bind merely keeps or removes it, and unbind removes it. The learner's own
 * entry is there from the start and must come through each change untouched.
 */
#include "platform/keybindings/CaptureKeybinding.h"

#include <gtest/gtest.h>

#include "platform/keybindings/fake/FakeKeybindingSettings.h"
#include "platform/keymonitor/KeyCodes.h"
#include "platform/keymonitor/KeyEvent.h"

namespace dravin {
namespace {

const QString kLearners = QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/");
const Keybinding kTerminal{QStringLiteral("Terminal"), QStringLiteral("gnome-terminal"), QStringLiteral("<Super>t")};
const BoundKey kSuperAltL{37, Modifier::Super | Modifier::Alt, QStringLiteral("Super+Alt+L")};
const BoundKey kCtrlShiftK{40, Modifier::Ctrl | Modifier::Shift, QStringLiteral("Ctrl+Shift+K")};

class CaptureKeybindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.list = {kLearners};
    settings.entries.insert(kLearners, kTerminal);
  }
  // Declared before keybinding, which is built from it, as members are initialised in this order.
  FakeKeybindingSettings settings;
  CaptureKeybinding keybinding{settings, QStringLiteral("/usr/bin/dravin")};
};

TEST_F(CaptureKeybindingTest, AddingAppendsOursAfterTheLearnersOwn) {
  ASSERT_TRUE(keybinding.add(kSuperAltL));
  EXPECT_EQ(settings.list, (QStringList{kLearners, CaptureKeybinding::path()}));
  EXPECT_EQ(settings.entries.value(kLearners), kTerminal);
  // For kSuperAltL the command carries the key code and the modifiers as numbers, 37:786432, while
  // the accelerator spells them out, with Alt before Super and the letter in lower case.
  EXPECT_EQ(settings.entries.value(CaptureKeybinding::path()),
            (Keybinding{QStringLiteral("Dravin: capture the selection"), QStringLiteral("/usr/bin/dravin --capture=37:786432"),
                        QStringLiteral("<Alt><Super>l")}));
  EXPECT_TRUE(keybinding.isAdded(kSuperAltL));
}

TEST_F(CaptureKeybindingTest, AddingTwiceListsOursOnce) {
  ASSERT_TRUE(keybinding.add(kSuperAltL));
  // The second add finds our path already listed and must not append it again.
  ASSERT_TRUE(keybinding.add(kSuperAltL));
  EXPECT_EQ(settings.list.count(CaptureKeybinding::path()), 1);
}

TEST_F(CaptureKeybindingTest, NothingIsWrittenBeforeConsent) {
  // The shortcut changing is no consent: bind never adds.
  EXPECT_FALSE(keybinding.bind(kSuperAltL));
  EXPECT_EQ(settings.list, QStringList{kLearners});
  // Counting the writes also catches a list written back unchanged, which comparing its contents
  // would miss.
  EXPECT_EQ(settings.listWrites, 0);
  EXPECT_FALSE(settings.entries.contains(CaptureKeybinding::path()));
}

TEST_F(CaptureKeybindingTest, ChangingTheShortcutRemovesOursAndKeepsTheLearners) {
  ASSERT_TRUE(keybinding.add(kSuperAltL));
  EXPECT_TRUE(keybinding.bind(kSuperAltL)) << "the same shortcut keeps it";
  // bind tells whether the given shortcut is in place afterwards. A different one takes the old
  // entry away and is not added, as consent was given for the old combination.
  EXPECT_FALSE(keybinding.bind(kCtrlShiftK));
  EXPECT_EQ(settings.list, QStringList{kLearners});
  EXPECT_FALSE(settings.entries.contains(CaptureKeybinding::path()));
  EXPECT_EQ(settings.entries.value(kLearners), kTerminal);
}

TEST_F(CaptureKeybindingTest, ClearingTheShortcutRemovesOurs) {
  ASSERT_TRUE(keybinding.add(kSuperAltL));
  keybinding.unbind();
  EXPECT_EQ(settings.list, QStringList{kLearners});
  EXPECT_FALSE(keybinding.isAdded(kSuperAltL));
  const int writes = settings.listWrites;
  keybinding.unbind();
  // A second unbind has nothing to remove, so the write count must stand still.
  EXPECT_EQ(settings.listWrites, writes) << "without ours nothing is written";
}

TEST_F(CaptureKeybindingTest, CtrlCAndUnnamedKeysAreNeverBound) {
  // Binding Ctrl+C would take copying away from every other program.
  EXPECT_FALSE(keybinding.add(BoundKey{KeyCodes::keyC, Modifier::Ctrl, QStringLiteral("Ctrl+C")}));
  // A key without a name cannot be written as an accelerator.
  EXPECT_FALSE(keybinding.add(BoundKey{KeyCodes::unmapped, Modifier::Ctrl, QString()}));
  EXPECT_EQ(settings.list, QStringList{kLearners});
}

TEST_F(CaptureKeybindingTest, ADesktopWithoutTheSettingsIsLeftAlone) {
  settings.available = false;
  EXPECT_FALSE(keybinding.add(kSuperAltL));
  keybinding.unbind();
  EXPECT_EQ(settings.listWrites, 0);
}

TEST(CaptureKeybinding, AcceleratorsAndArguments) {
  // The modifiers come in a fixed order of their own, Shift before Control, whatever the label
  // says.
  EXPECT_EQ(CaptureKeybinding::accelerator(kCtrlShiftK), QStringLiteral("<Shift><Control>k"));
  EXPECT_EQ(CaptureKeybinding::accelerator(BoundKey{122, Modifier::Super, {}}), QStringLiteral("<Super>F1"));
  EXPECT_EQ(CaptureKeybinding::fromArgument(QStringLiteral("37:786432")), (BoundKey{37, 786432, QString()}));
  // The three refusals differ: no modifiers at all, a key that is no number, and 37:1, whose key
  // is accepted above but whose modifiers are not.
  EXPECT_FALSE(CaptureKeybinding::fromArgument(QStringLiteral("37")));
  EXPECT_FALSE(CaptureKeybinding::fromArgument(QStringLiteral("x:1")));
  EXPECT_FALSE(CaptureKeybinding::fromArgument(QStringLiteral("37:1")));
  FakeKeybindingSettings settings;
  CaptureKeybinding spaced(settings, QStringLiteral("/opt/my apps/dravin"));
  // The command is split into words like a shell line, so a path with a space is quoted while the
  // argument after it is not.
  EXPECT_EQ(spaced.command(kSuperAltL), QStringLiteral("'/opt/my apps/dravin' --capture=37:786432"));
}

}  // namespace
}  // namespace dravin
