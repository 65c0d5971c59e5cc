/*
 * Assembles one TodayQueue::Input and passes it to TodayQueue::build. settings() supplies the
 * values that come from speech support, pauses, languages and the clock, and queue() adds the
 * caller's records and the questions it fetches itself.
 */
#include "core/practice/PracticeQueue.h"

#include "core/language/LearnerLanguage.h"
#include "core/notebook/StoredAsk.h"
#include "core/review/PracticeLog.h"
#include "core/review/ReviewRules.h"
#include "platform/speech/SpeechRecognition.h"
#include "platform/store/Context.h"

namespace dravin {

PracticeQueue::PracticeQueue(store::Context& context, Defaults& defaults, const LearnerLanguage& languages,
                             const SpeechRecognition& speech, Clock clock, Calendar calendar)
    : context_(context),
      defaults_(defaults),
      languages_(languages),
      speech_(speech),
      clock_(std::move(clock)),
      calendar_(std::move(calendar)) {}

QString PracticeQueue::learningLanguage() const { return practiceLanguage(languages_.capture().code()); }

TodayQueue PracticeQueue::queue(const std::vector<store::Ref<Word>>& words,
                                const std::vector<store::Ref<StoredReading>>& readings,
                                const std::vector<store::Ref<StoredReflection>>& reflections,
                                const std::vector<store::Ref<ReviewTrack>>& tracks) const {
  // Comes first because it returns a whole new input; the record lists are then filled in on top.
  TodayQueue::Input input = settings();
  input.words = words;
  input.readings = readings;
  input.reflections = reflections;
  input.tracks = tracks;
  // This const method replaces a mutable member, so calls on one object must not overlap between
  // threads.
  asks_ = context_.fetch(store::Fetch<StoredAsk>{});  // a failed read gives none
  input.asks = asks_;
  return TodayQueue::build(input);
}

TodayQueue::Input PracticeQueue::settings() const {
  TodayQueue::Input input;
  // Speech support is asked with the full capture code, not the form learningLanguage() gives: a
  // code such as pt-BR goes in whole here.
  input.canSpeak = speech_.supportsOnDevice(languages_.capture().code());
  input.paused = ReviewPause::active(defaults_, clock_());
  input.language = learningLanguage();
  input.nativeLanguage = languages_.definition().code();
  input.now = clock_();
  input.calendar = calendar_;
  return input;
}

}  // namespace dravin
