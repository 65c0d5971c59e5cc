/*
 * Checks the words a DesktopCapture gives the user: the phrase for a shortcut, the title of the
 * add button and two notes. The X11 and KDE values hold the same flags, so they must read alike,
 * while GNOME holds the opposite ones. The shortcut passed in matters too, because the default one
 * is worded differently on the two kinds of desktop.
 */
#include "core/capture/DesktopCapture.h"

#include <gtest/gtest.h>

#include "platform/keymonitor/KeyEvent.h"

namespace dravin {
namespace {

const Shortcut kCustom{37, Modifier::Super | Modifier::Alt, false, QStringLiteral("Super+Alt+L")};
constexpr DesktopCapture kX11{true, false};
constexpr DesktopCapture kKde{true, false};
constexpr DesktopCapture kGnome{false, true};

TEST(DesktopCapture, ThePhraseSaysWhatThisDesktopOffers) {
  struct Case {
    const char* name;
    DesktopCapture desktop;
    Shortcut shortcut;
    QString phrase;
  };
  // With the default shortcut GNOME sends the user to Settings; with a custom one both kinds of
  // desktop name its display text.
  const Case cases[] = {
      {"X11, default", kX11, Shortcut::standard(), QStringLiteral("press Ctrl+C twice")},
      {"KDE Plasma, default", kKde, Shortcut::standard(), QStringLiteral("press Ctrl+C twice")},
      {"GNOME, default", kGnome, Shortcut::standard(), QStringLiteral("choose a capture shortcut in Settings")},
      {"GNOME, custom", kGnome, kCustom, QStringLiteral("press Super+Alt+L")},
      {"KDE Plasma, custom", kKde, kCustom, QStringLiteral("press Super+Alt+L")},
  };
  for (const Case& c : cases) EXPECT_EQ(c.desktop.phrase(c.shortcut), c.phrase) << c.name;
}

TEST(DesktopCapture, OnlyADesktopThatKeepsTheShortcutInItsSettingsHasTheAddButton) {
  EXPECT_EQ(kGnome.addButtonTitle(), QStringLiteral("Add to Keyboard Settings"));
  EXPECT_TRUE(kKde.addButtonTitle().isEmpty());
  EXPECT_TRUE(kGnome.recorderNote().contains(QStringLiteral("keyboard settings")));
  EXPECT_FALSE(kKde.recorderNote().contains(QStringLiteral("keyboard settings")));
  EXPECT_EQ(kKde.accessibilityNote(Shortcut::standard()),
            QStringLiteral("Select text in any application and press Ctrl+C twice."));
  EXPECT_TRUE(kGnome.accessibilityNote(Shortcut::standard()).contains(QStringLiteral("Choose a shortcut")));
}

}  // namespace
}  // namespace dravin
