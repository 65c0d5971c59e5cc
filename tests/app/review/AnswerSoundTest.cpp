/*
 * Checks that both answer sounds are built in as RIFF files and that play() starts a sound unless
 * the setting is off.
 */
#include "app/review/AnswerSound.h"

#include <QFile>

#include <gtest/gtest.h>

#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"

namespace dravin {
namespace {

TEST(AnswerSound, TheTwoSoundsAreOurResources) {
  for (bool correct : {true, false}) {
    QFile file(AnswerSound::resource(correct).mid(3));  // ":/sounds/…" of "qrc:/sounds/…"
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    EXPECT_TRUE(file.read(4) == "RIFF");
  }
}

TEST(AnswerSound, SilentOnlyWhileSwitchedOff) {
  Defaults defaults;
  AnswerSound sound(defaults);
  // Changed after the sound object was built, so the setting has to be read at each play().
  defaults.set(DefaultsKeys::soundEffects, false);
  sound.play(true);
  sound.play(false);
  EXPECT_EQ(sound.started(), 0);
  // With no stored value the sounds are on.
  defaults.remove(DefaultsKeys::soundEffects);
  sound.play(true);
  sound.play(true);  // started over, not layered
  EXPECT_EQ(sound.started(), 2);
}

}  // namespace
}  // namespace dravin
