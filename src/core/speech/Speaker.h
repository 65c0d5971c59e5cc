#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace dravin {

class Language;
class SpeechEngine;

// Reads a text aloud in the voice of the language it is in; a new text cuts
// off the one being read.
class Speaker {
 public:
  Speaker(SpeechEngine& engine, const Language& language);

  // Whether a voice exists for the language of `text`: a listen button for
  // a text without one is not shown.
  bool canSay(const QString& text) const;
  void say(const QString& text) const;
  // Calls `changed` whenever the voices that canSay answers from change,
  // for as long as `context` lives: the engine loads after the first card
  // may already be open.
  void onVoicesChanged(const QObject* context, std::function<void()> changed) const;

 private:
  SpeechEngine& engine_;
  const Language& language_;
};

}  // namespace dravin
