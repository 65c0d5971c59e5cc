/*
 * Runs the add and remove cycle of CaptureKeybinding against GNOME's real schemas instead of a
 * fake, so that the list and the entries pass through GSettings. The test body runs only with the
 * in-memory backend and with the schemas installed, and is skipped otherwise. As in the desktop, a
 * learner's entry comes first in the list and must outlast ours.
 */
#include "platform/keybindings/gnome/GnomeKeybindingSettings.h"

#include <gtest/gtest.h>

#include "platform/keybindings/CaptureKeybinding.h"
#include "platform/keymonitor/KeyEvent.h"

namespace dravin {
namespace {

const QString kLearners = QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/");
const BoundKey kSuperAltL{37, Modifier::Super | Modifier::Alt, QStringLiteral("Super+Alt+L")};

class GnomeKeybindingSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qgetenv("GSETTINGS_BACKEND") != "memory") GTEST_SKIP() << "only over GSettings' in-memory backend";
    // GSettings ends the process when it is asked for a schema that is not installed, so this is
    // settled before the first write.
    if (!settings.isAvailable()) GTEST_SKIP() << "GNOME's media-keys schemas are not installed";
    settings.setPaths({kLearners});
    settings.write(kLearners, Keybinding{QStringLiteral("Terminal"), QStringLiteral("gnome-terminal"),
                                         QStringLiteral("<Super>t")});
  }
  void TearDown() override {
    if (!settings.isAvailable()) return;
    settings.reset(kLearners);
    settings.setPaths({});
  }
  GnomeKeybindingSettings settings;
};

TEST_F(GnomeKeybindingSettingsTest, OursIsAppendedToGnomesListAndRemovedAgain) {
  CaptureKeybinding keybinding(settings, QStringLiteral("/usr/bin/dravin"));
  EXPECT_FALSE(keybinding.bind(kSuperAltL)) << "no consent yet";
  EXPECT_EQ(settings.paths(), QStringList{kLearners});

  ASSERT_TRUE(keybinding.add(kSuperAltL));
  EXPECT_EQ(settings.paths(), (QStringList{kLearners, CaptureKeybinding::path()}));
  const auto ours = settings.read(CaptureKeybinding::path());
  // Asserted, not expected, because the lines below dereference it.
  ASSERT_TRUE(ours.has_value());
  EXPECT_EQ(ours->binding, QStringLiteral("<Alt><Super>l"));
  EXPECT_EQ(ours->command, QStringLiteral("/usr/bin/dravin --capture=37:786432"));
  EXPECT_TRUE(keybinding.isAdded(kSuperAltL));

  keybinding.unbind();
  EXPECT_EQ(settings.paths(), QStringList{kLearners});
  // Leaving the list is not enough: the values under our path must be gone too, or the next read
  // would still find them.
  EXPECT_FALSE(settings.read(CaptureKeybinding::path()).has_value());
  EXPECT_EQ(settings.read(kLearners)->command, QStringLiteral("gnome-terminal"));
}

}  // namespace
}  // namespace dravin
