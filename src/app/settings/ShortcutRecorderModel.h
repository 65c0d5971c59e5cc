#pragma once

#include <QObject>
#include <QString>

#include "core/capture/Shortcut.h"
#include "core/capture/ShortcutRecording.h"

namespace dravin {

class Analytics;
class Defaults;
class KeyTriggerState;

// The state of the shortcut row: the shortcut it shows, whether it is
// waiting for a combination, and why the last one was refused. While it
// records, the capture trigger is paused, so no press anywhere fires a
// capture or disturbs a pending Ctrl+C pair.
class ShortcutRecorderModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool recording READ recording NOTIFY recordingChanged)
  Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)

 public:
  // The shortcut is read from and saved to `defaults`; a change is reported
  // to `analytics`.
  ShortcutRecorderModel(KeyTriggerState& state, Defaults& defaults, Analytics& analytics, QObject* parent = nullptr);
  ~ShortcutRecorderModel() override;

  const Shortcut& shortcut() const { return shortcut_; }
  bool recording() const { return recording_; }
  QString problem() const { return problem_; }

  // "Use Ctrl+C twice" is offered only for a shortcut of the learner's own.
  bool offersDefault() const { return shortcut_ != Shortcut::standard(); }
  // The line under the row: the problem, or how to capture.
  QString caption() const;

  void start();
  void stop();
  // Adopts `shortcut`: saves it and hands it to the trigger.
  void set(const Shortcut& shortcut);
  // One key press while recording.
  void press(const RecordedKey& key);

 signals:
  void recordingChanged(bool recording);
  void problemChanged(const QString& problem);
  void shortcutChanged(const dravin::Shortcut& shortcut);

 private:
  void setProblem(const QString& problem);

  KeyTriggerState& state_;
  Defaults& defaults_;
  Analytics& analytics_;
  Shortcut shortcut_;
  bool recording_ = false;
  QString problem_;
};

}  // namespace dravin
