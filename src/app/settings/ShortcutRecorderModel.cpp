/*
 * Runs one recording of a capture shortcut: start pauses the trigger, press has each key judged,
 * and stop lifts the pause. A refused key leaves the recording open with its problem as the
 * caption, while an accepted one is saved and handed to the trigger before the recording ends.
 * Changes go out as signals, from which the row redraws itself.
 */
#include "app/settings/ShortcutRecorderModel.h"

#include "core/capture/KeyTriggerState.h"

namespace dravin {

ShortcutRecorderModel::ShortcutRecorderModel(KeyTriggerState& state, Defaults& defaults, Analytics& analytics,
                                             QObject* parent)
    : QObject(parent),
      state_(state),
      defaults_(defaults),
      analytics_(analytics),
      shortcut_(Shortcut::current(defaults)) {}

// Destroying the model in mid-recording must not leave the trigger paused, so state_ has to
// outlive it.
ShortcutRecorderModel::~ShortcutRecorderModel() { stop(); }

QString ShortcutRecorderModel::caption() const {
  if (!problem_.isEmpty()) return problem_;
  return QStringLiteral("Select any word, then ") + shortcut_.phrase() +
         QStringLiteral(". Pick a combination your other apps don't use.");
}

void ShortcutRecorderModel::start() {
  setProblem(QString());
  state_.setPaused(true);
  if (!recording_) {
    recording_ = true;
    emit recordingChanged(true);
  }
}

void ShortcutRecorderModel::stop() {
  state_.setPaused(false);
  if (recording_) {
    recording_ = false;
    emit recordingChanged(false);
  }
}

void ShortcutRecorderModel::set(const Shortcut& shortcut) {
  shortcut_ = shortcut;
  setProblem(QString());
  Shortcut::save(shortcut, defaults_, analytics_);
  state_.setShortcut(shortcut);
  emit shortcutChanged(shortcut_);
}

void ShortcutRecorderModel::press(const RecordedKey& key) {
  if (!recording_) return;
  const ShortcutRecording::Outcome outcome = ShortcutRecording::judge(key);
  switch (outcome.kind) {
    case ShortcutRecording::Outcome::Kind::Stop:
      stop();
      return;
    case ShortcutRecording::Outcome::Kind::Refused:
      setProblem(outcome.problem);
      return;
    case ShortcutRecording::Outcome::Kind::Accepted:
      set(outcome.shortcut);
      // Stopping comes after set, so the trigger already holds the new shortcut when its pause is
      // lifted.
      stop();
      return;
  }
}

void ShortcutRecorderModel::setProblem(const QString& problem) {
  if (problem_ == problem) return;
  problem_ = problem;
  emit problemChanged(problem_);
}

}  // namespace dravin
