#pragma once

#include <QDateTime>

#include <functional>
#include <vector>

#include "core/review/TodayQueue.h"
#include "core/time/Calendar.h"
#include "platform/store/Record.h"

namespace dravin {

class Defaults;
class LearnerLanguage;
class ReviewTrack;
class SpeechRecognition;
class StoredAsk;
class StoredReading;
class StoredReflection;
class Word;
namespace store {
class Context;
}

// Today's practice queue on this computer: the one place that gathers what
// the queue builder needs besides the records (whether spoken answers can be
// heard, the asked questions, the paused families, the two languages, the
// time) and calls it. Changes nothing.
class PracticeQueue {
 public:
  using Clock = std::function<QDateTime()>;

  PracticeQueue(store::Context& context, Defaults& defaults, const LearnerLanguage& languages,
                const SpeechRecognition& speech, Clock clock, Calendar calendar = Calendar::current());

  TodayQueue queue(const std::vector<store::Ref<Word>>& words, const std::vector<store::Ref<StoredReading>>& readings,
                   const std::vector<store::Ref<StoredReflection>>& reflections,
                   const std::vector<store::Ref<ReviewTrack>>& tracks) const;

  // Everything the queue builder is given besides the records (and the
  // questions): read here, on the GUI thread, for a build elsewhere.
  TodayQueue::Input settings() const;

  // The learning language as practice passes it: zh and yue codes whole,
  // others their base code.
  QString learningLanguage() const;
  QDateTime now() const { return clock_(); }
  const Calendar& calendar() const { return calendar_; }

 private:
  store::Context& context_;
  Defaults& defaults_;
  const LearnerLanguage& languages_;
  const SpeechRecognition& speech_;
  Clock clock_;
  Calendar calendar_;
  // The questions of the last call, held so that the next call reads only
  // what changed.
  mutable std::vector<store::Ref<StoredAsk>> asks_;
};

}  // namespace dravin
