#include "platform/speech/qt/QtSpeechEngine.h"

#include <QLocale>
#include <QTextToSpeech>

#include <optional>

#include "platform/logging/Log.h"

namespace dravin {

namespace {

// The engines to try, in order: speech-dispatcher speaks through the
// desktop's voices (espeak-ng), flite is built in.
constexpr const char* kEngines[] = {"speechd", "flite"};

std::optional<QLocale> localeFor(const QList<QLocale>& locales, const QString& code) {
  const QLocale wanted(code);
  if (wanted.language() == QLocale::C) return std::nullopt;
  std::optional<QLocale> sameLanguage;
  for (const QLocale& locale : locales) {
    if (locale.language() != wanted.language()) continue;
    if (locale.territory() == wanted.territory()) return locale;
    if (!sameLanguage) sameLanguage = locale;
  }
  return sameLanguage;
}

}  // namespace

QtSpeechEngine::QtSpeechEngine() = default;
QtSpeechEngine::~QtSpeechEngine() = default;

QTextToSpeech* QtSpeechEngine::engine() {
  if (tried_) return engine_.get();
  tried_ = true;
  const QStringList available = QTextToSpeech::availableEngines();
  for (const char* name : kEngines) {
    if (!available.contains(QLatin1String(name))) continue;
    auto candidate = std::make_unique<QTextToSpeech>(QString::fromLatin1(name));
    if (candidate->state() == QTextToSpeech::Error || candidate->availableLocales().isEmpty()) continue;
    qCInfo(lcApp, "speech: %s", name);
    engine_ = std::move(candidate);
    break;
  }
  if (!engine_) qCInfo(lcApp, "speech: no text-to-speech engine");
  return engine_.get();
}

bool QtSpeechEngine::hasVoice(const QString& code) {
  QTextToSpeech* speech = engine();
  return speech != nullptr && localeFor(speech->availableLocales(), code).has_value();
}

void QtSpeechEngine::speak(const QString& text, const QString& code) {
  QTextToSpeech* speech = engine();
  if (speech == nullptr) return;
  speech->stop(QTextToSpeech::BoundaryHint::Immediate);
  if (const std::optional<QLocale> locale = localeFor(speech->availableLocales(), code)) speech->setLocale(*locale);
  speech->say(text);
}

}  // namespace dravin
