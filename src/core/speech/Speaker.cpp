#include "core/speech/Speaker.h"

#include "core/language/Language.h"
#include "platform/speech/SpeechEngine.h"

namespace dravin {

Speaker::Speaker(SpeechEngine& engine, const Language& language) : engine_(engine), language_(language) {}

bool Speaker::canSay(const QString& text) const { return engine_.hasVoice(language_.detect(text)); }

void Speaker::say(const QString& text) const { engine_.speak(text, language_.detect(text)); }

}  // namespace dravin
