/*
 * Finds the language of a text and hands both to the speech engine; canSay() and say() use the
 * same detection. Engine and language are held by reference and must outlive the speaker.
 */
#include "core/speech/Speaker.h"

#include "core/language/Language.h"
#include "platform/speech/SpeechEngine.h"

namespace dravin {

Speaker::Speaker(SpeechEngine& engine, const Language& language) : engine_(engine), language_(language) {}

bool Speaker::canSay(const QString& text) const { return engine_.hasVoice(language_.detect(text)); }

void Speaker::onVoicesChanged(const QObject* context, std::function<void()> changed) const {
  QObject::connect(&engine_, &SpeechEngine::voicesChanged, context, std::move(changed));
}

void Speaker::say(const QString& text) const { engine_.speak(text, language_.detect(text)); }

}  // namespace dravin
