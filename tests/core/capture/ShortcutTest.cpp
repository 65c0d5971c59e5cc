/*
 * Checks how a shortcut is stored in the defaults and read back. Saving writes a custom shortcut
 * as JSON bytes but removes the key for the default one, so a missing key means the default.
 * Reading falls back to the default as a whole whenever a stored field is missing or unusable.
 * Saving also reports the change to analytics, if that has been set up.
 */
#include "core/capture/Shortcut.h"

#include <gtest/gtest.h>

#include "platform/defaults/Defaults.h"
#include "platform/keymonitor/KeyEvent.h"
#include "support/Services.h"

namespace dravin {
namespace {

const QString kKey = QStringLiteral("dravin.shortcut");

class ShortcutTest : public ::testing::Test {
 protected:
  test::Services services;
  // Refers to a member of services, so it must stay declared after it.
  Defaults& defaults = services.defaults;
};

const Shortcut kSuperAltL{37, Modifier::Super | Modifier::Alt, false, QStringLiteral("Super+Alt+L")};

TEST_F(ShortcutTest, TheDefaultIsCtrlCTwice) {
  const Shortcut& d = Shortcut::standard();
  EXPECT_EQ(d.keyCode, 8);
  EXPECT_EQ(d.modifiers, 1048576u);
  EXPECT_TRUE(d.twice);
  EXPECT_EQ(d.display, QStringLiteral("Ctrl+C Ctrl+C"));
  EXPECT_EQ(Shortcut::current(defaults), d);
  EXPECT_EQ(d.phrase(), QStringLiteral("press Ctrl+C twice"));
  EXPECT_EQ(kSuperAltL.phrase(), QStringLiteral("press Super+Alt+L"));
}

TEST_F(ShortcutTest, AnythingButAWholeStoredShortcutReadsAsTheDefault) {
  struct Case {
    const char* name;
    QByteArray json;
  };
  // One bad field rejects the whole entry rather than mixing stored and default values. The number
  // 70000 is refused because it does not fit in 16 bits, and 3.5 because it would have to be
  // rounded.
  const Case cases[] = {
      {"not JSON", "{nope"},
      {"an array", "[8, 1048576, true, \"x\"]"},
      {"display missing", R"({"keyCode":37,"modifiers":786432,"double":false})"},
      {"double as a number", R"({"keyCode":37,"modifiers":786432,"double":0,"display":"Super+Alt+L"})"},
      {"keyCode as text", R"({"keyCode":"37","modifiers":786432,"double":false,"display":"Super+Alt+L"})"},
      {"keyCode out of range", R"({"keyCode":70000,"modifiers":786432,"double":false,"display":"Super+Alt+L"})"},
      {"keyCode not whole", R"({"keyCode":3.5,"modifiers":786432,"double":false,"display":"Super+Alt+L"})"},
  };
  for (const Case& c : cases) {
    defaults.setBytes(kKey, c.json);
    EXPECT_EQ(Shortcut::current(defaults), Shortcut::standard()) << c.name;
  }
  // The JSON itself is valid here; only the type it is stored under is wrong.
  defaults.setText(kKey, QString::fromUtf8(kSuperAltL.toJson()));
  EXPECT_EQ(Shortcut::current(defaults), Shortcut::standard()) << "stored as text, not data";

  defaults.setBytes(kKey, R"({"keyCode":37,"modifiers":786432,"double":false,"display":"Super+Alt+L","extra":1})");
  EXPECT_EQ(Shortcut::current(defaults), kSuperAltL) << "other keys are ignored";
}

TEST_F(ShortcutTest, SavingStoresACustomShortcutAndRemovesTheKeyForTheDefault) {
  test::RecordingAnalytics& analytics = services.events;
  Shortcut::save(kSuperAltL, defaults, services.analytics);
  ASSERT_TRUE(defaults.bytes(kKey).has_value());
  EXPECT_EQ(Shortcut::current(defaults), kSuperAltL);

  Shortcut::save(Shortcut::standard(), defaults, services.analytics);
  EXPECT_FALSE(defaults.contains(kKey));
  EXPECT_EQ(Shortcut::current(defaults), Shortcut::standard());

  // Each save sends one event, whose value tells whether the new shortcut is the double copy:
  // false for the custom one, then true for the default.
  ASSERT_EQ(analytics.events.size(), 2);
  EXPECT_EQ(analytics.events[0].first, QStringLiteral("mac_shortcut_changed"));
  EXPECT_EQ(analytics.events[0].second, (QVariantMap{{QStringLiteral("double_copy"), false}}));
  EXPECT_EQ(analytics.events[1].second, (QVariantMap{{QStringLiteral("double_copy"), true}}));
}

// Equality covers the display text too. A shortcut with the default's keys but another display is
// therefore stored, and it comes back unchanged instead of being taken for the default.
TEST_F(ShortcutTest, AStoredCopyOfTheDefaultThatDiffersInAnyFieldIsCustom) {
  Shortcut shown = Shortcut::standard();
  shown.display = QStringLiteral("Ctrl+C twice");
  Shortcut::save(shown, defaults, services.analytics);
  EXPECT_EQ(Shortcut::current(defaults), shown);
  EXPECT_NE(Shortcut::current(defaults), Shortcut::standard());
  EXPECT_EQ(Shortcut::current(defaults).phrase(), QStringLiteral("press Ctrl+C twice"));
}

// Storing must not depend on analytics being ready.
TEST_F(ShortcutTest, SavingWithoutAnalyticsSendsNothingAndStillStores) {
  Analytics off(defaults, services.accountToken, services.network);  // never set up
  Shortcut::save(kSuperAltL, defaults, off);
  EXPECT_EQ(Shortcut::current(defaults), kSuperAltL);
}

}  // namespace
}  // namespace dravin
