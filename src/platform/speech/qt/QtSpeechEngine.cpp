#include "platform/speech/qt/QtSpeechEngine.h"

#include <QLocale>
#include <QMetaObject>
#include <QTextToSpeech>
#include <QThread>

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

// The engine, made and used on the speech thread.
class ThreadSpeaker : public QObject {
 public:
  QList<QLocale> start() {
    const QStringList available = QTextToSpeech::availableEngines();
    for (const char* name : kEngines) {
      if (!available.contains(QLatin1String(name))) continue;
      auto* candidate = new QTextToSpeech(QString::fromLatin1(name), this);
      const QList<QLocale> locales = candidate->availableLocales();
      if (candidate->state() == QTextToSpeech::Error || locales.isEmpty()) {
        delete candidate;
        continue;
      }
      qCInfo(lcApp, "speech: %s", name);
      engine_ = candidate;
      return locales;
    }
    qCInfo(lcApp, "speech: no text-to-speech engine");
    return {};
  }

  void say(const QString& text, const QString& code) {
    if (engine_ == nullptr) return;
    engine_->stop(QTextToSpeech::BoundaryHint::Immediate);
    if (const std::optional<QLocale> locale = localeFor(engine_->availableLocales(), code)) engine_->setLocale(*locale);
    engine_->say(text);
  }

 private:
  QTextToSpeech* engine_ = nullptr;
};

}  // namespace

QtSpeechEngine::QtSpeechEngine() = default;

void QtSpeechEngine::start() {
  if (thread_) return;
  thread_ = std::make_unique<QThread>();
  thread_->setObjectName(QStringLiteral("speech"));
  auto* speaker = new ThreadSpeaker;
  speaker->moveToThread(thread_.get());
  speaker_ = speaker;
  QObject::connect(thread_.get(), &QThread::finished, speaker, &QObject::deleteLater);
  thread_->start();
  std::shared_ptr<Voices> voices = voices_;
  {
    std::lock_guard lock(voices->mutex);
    voices->owner = this;
  }
  QMetaObject::invokeMethod(speaker, [voices, speaker] {
    const QList<QLocale> locales = speaker->start();
    std::lock_guard lock(voices->mutex);
    voices->locales = locales;
    // Posted while the engine cannot go (it clears owner under the same
    // lock); a post still queued when it goes is dropped with it.
    if (voices->owner != nullptr) {
      SpeechEngine* owner = voices->owner;
      QMetaObject::invokeMethod(owner, [owner] { emit owner->voicesChanged(); }, Qt::QueuedConnection);
    }
  });
}

QtSpeechEngine::~QtSpeechEngine() {
  {
    std::lock_guard lock(voices_->mutex);
    voices_->owner = nullptr;
  }
  if (!thread_) return;
  thread_->quit();
  // A daemon that is still listing its voices does not hold up quitting:
  // the thread is left to end with the process.
  if (!thread_->wait(std::chrono::seconds(2))) (void)thread_.release();
}

bool QtSpeechEngine::hasVoice(const QString& code) {
  start();
  std::lock_guard lock(voices_->mutex);
  return localeFor(voices_->locales, code).has_value();
}

void QtSpeechEngine::speak(const QString& text, const QString& code) {
  start();
  auto* speaker = static_cast<ThreadSpeaker*>(speaker_);
  QMetaObject::invokeMethod(speaker, [speaker, text, code] { speaker->say(text, code); });
}

}  // namespace dravin
