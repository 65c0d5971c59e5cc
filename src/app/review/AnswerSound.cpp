/*
 * play() checks the user's switch, asks loaded() for the verdict's effect, kept in a map of at
 * most two, and restarts it.
 */
#include "app/review/AnswerSound.h"

#include <QSoundEffect>
#include <QUrl>

#include "platform/defaults/DefaultsKeys.h"

namespace dravin {

AnswerSound::AnswerSound(const Defaults& defaults, QObject* parent) : QObject(parent), defaults_(defaults) {}

AnswerSound::~AnswerSound() = default;

QString AnswerSound::resource(bool correct) {
  return correct ? QStringLiteral("qrc:/sounds/correct.wav") : QStringLiteral("qrc:/sounds/wrong.wav");
}

QSoundEffect* AnswerSound::loaded(bool correct) {
  auto found = cache_.find(correct);
  // A load that failed is not kept: this play loads the sound again.
  if (found != cache_.end() && found->second->status() == QSoundEffect::Error) {
    cache_.erase(found);
    found = cache_.end();
  }
  if (found != cache_.end()) return found->second.get();
  auto sound = std::make_unique<QSoundEffect>();
  sound->setSource(QUrl(resource(correct)));
  // Catches only a failure known right away; one that shows up later is found by the status check
  // above on the next play.
  if (sound->status() == QSoundEffect::Error) return nullptr;
  sound->setVolume(kVolume);
  return cache_.emplace(correct, std::move(sound)).first->second.get();
}

void AnswerSound::play(bool correct) {
  if (!defaults_.value(DefaultsKeys::soundEffects)) return;
  QSoundEffect* sound = loaded(correct);
  if (sound == nullptr) return;
  sound->stop();
  sound->play();
  // Counts plays that got past both the switch and the load.
  ++started_;
}

}  // namespace dravin
