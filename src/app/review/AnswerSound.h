#pragma once

#include <QObject>
#include <QString>

#include <map>
#include <memory>

class QSoundEffect;

namespace dravin {

class Defaults;

// The short "correct" and "wrong" sounds of practice (resources/sounds),
// played at half volume. Each sound is loaded on first use and kept; a
// sound that fails to load is dropped, so the next play tries again. A
// sound still playing starts over instead of layering a second copy.
// Silent while "dravin.soundEffects" is false.
class AnswerSound : public QObject {
  Q_OBJECT

 public:
  static constexpr float kVolume = 0.5F;

  explicit AnswerSound(const Defaults& defaults, QObject* parent = nullptr);
  ~AnswerSound() override;

  void play(bool correct);

  // How many times a sound was started (what the sound switch decides).
  int started() const { return started_; }
  // The resource a verdict plays.
  static QString resource(bool correct);

 private:
  QSoundEffect* loaded(bool correct);

  const Defaults& defaults_;
  std::map<bool, std::unique_ptr<QSoundEffect>> cache_;
  int started_ = 0;
};

}  // namespace dravin
