/*
 * Puts together a day's practice from the learner's words, readings, questions and reflections.
 * `build` narrows them to one language, lists what is owed per family through `Schedule`, picks a
 * few mixed items from the families practised longest ago, and fills the other places with due
 * words, which `interleave` spreads around them. The review tracks tie this together: their keys,
 * a prefix plus a lemma or an id, decide what is owed, which sentence comes next and when a family
 * was last practised. A key built here must therefore match the one stored on the track.
 */
#include "core/review/TodayQueue.h"

#include <QCoreApplication>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

#include "core/language/LearnerLanguage.h"
#include "core/text/Graphemes.h"
#include "core/notebook/ReviewTrack.h"
#include "core/notebook/StoredAsk.h"
#include "core/notebook/StoredReading.h"
#include "core/notebook/StoredReflection.h"
#include "core/notebook/Word.h"
#include "core/review/ListenMaterial.h"
#include "core/review/PracticeText.h"
#include "core/review/ReviewScheduler.h"
#include "core/text/Sentences.h"

namespace dravin {

namespace {

// Counted in graphemes, so a letter written as two code points counts once. It bounds sentences
// whose few words are very long.
constexpr qsizetype kMaxSentenceGraphemes = 200;
// How many words at the front of the due queue `translatePick` keeps out of the translation.
constexpr int kRecentDueWords = 9;
// A soft cap, tested after a whole paragraph: 11 sentences and then a paragraph with 3 fitting
// ones give 14.
constexpr int kReadingSentences = 12;

// An item with the date it is sorted by; the date is dropped once the item is picked.
struct Dated {
  ReviewItem item;
  QDateTime date;
};

// Oldest first. The sort is stable, so items with equal dates keep the order in which they were
// added.
void sortByDate(std::vector<Dated>& list) {
  std::stable_sort(list.begin(), list.end(), [](const Dated& a, const Dated& b) { return a.date < b.date; });
}

// A question without a kind is not a language gap.
bool isLanguageGap(const StoredAsk& ask) {
  static const QSet<QString> gaps{QStringLiteral("meaning"), QStringLiteral("grammar"), QStringLiteral("usage"),
                                  QStringLiteral("register")};
  return ask.kind && gaps.contains(*ask.kind);
}

// Sentences of the notebook's languages only: never one written without
// spaces (tiles need words), nor one in the learner's own language.
bool passesLanguage(const QString& language, const QString& native) {
  return !LearnerLanguage::isUnspaced(language) &&
         LearnerLanguage::baseCode(language).toLower() != LearnerLanguage::baseCode(native).toLower();
}

// Both word limits are inclusive: with 4 and 14, sentences of 4 and of 14 words pass, while 3 and
// 15 fail.
bool fits(const QString& sentence, int fewest, int most) {
  if (Graphemes::count(sentence) > kMaxSentenceGraphemes) return false;
  const qsizetype words = WordBank::tokens(sentence).size();
  return words >= fewest && words <= most;
}

// A reading still at section 0 and not finished does not count as started, so it gives no passage
// or listening line.
bool isStarted(const StoredReading& reading) { return reading.sectionIndex > 0 || reading.isFinished(); }

// The key by which `build` keeps mixed items off one subject. Lemmas and sentences are lowered, so
// a saved sentence picked for translation also blocks an idea question about it when the capture
// has other capitals than the lemma. None means the item clashes with no topic.
std::optional<QString> topicOf(const ReviewItem& item) {
  switch (item.kind()) {
    case ReviewItem::Kind::ExplainIdea:
    case ReviewItem::Kind::Agree:
    case ReviewItem::Kind::SpeakIdea:
      return QStringLiteral("word:") + item.wordRecord()->lemma.toLower();
    case ReviewItem::Kind::MainLesson:
    case ReviewItem::Kind::SpeakLesson:
      return QStringLiteral("reading:") + upperId(item.reading()->id);
    case ReviewItem::Kind::Translate:
      return QStringLiteral("word:") + item.sentence().sentence.toLower();
    case ReviewItem::Kind::Word:
    case ReviewItem::Kind::Expression:
    case ReviewItem::Kind::Applied:
    case ReviewItem::Kind::Listen:
      return std::nullopt;
  }
  return std::nullopt;
}

// A phrase is asked as a gap in the first sentence that contains it and for which choices can be
// made, the definition's example before the source sentences. Other words, and a phrase without
// such a sentence, are asked by meaning. None when the meanings give no choices either.
std::optional<ReviewItem> recallItem(const store::Ref<Word>& word, const ChoicePool& pool, QRandomGenerator& random) {
  if (textKind(word->lemma) == TextKind::Phrase) {
    QStringList sentences{word->definition.example.value_or(QString())};
    sentences += word->sourceSentences();
    for (const QString& sentence : sentences) {
      if (sentence.isEmpty()) continue;
      const auto found = findIgnoringCaseAndAccents(sentence, word->lemma);
      if (!found) continue;
      auto choices = Choices::lemmas(*word, pool, random);
      if (!choices) continue;
      // The gap takes the position and length of the match, not the lemma's spelling. In "They
      // give up early" the phrase "give up" is found at 5 with length 7, which leaves "They", the
      // blank and "early".
      QString cloze = sentence;
      cloze.replace(found->first, found->second, QStringLiteral("\u2009_____\u2009"));
      return ReviewItem::expression(word, cloze, std::move(*choices));
    }
  }
  auto choices = Choices::meanings(*word, pool, random);
  if (!choices) return std::nullopt;
  return ReviewItem::word(word, std::move(*choices));
}

// One dictation line from the part of the video reached so far, or none when that part yields no
// line.
std::optional<ReviewItem> listenItem(const store::Ref<StoredReading>& reading, const TodayQueue::Schedule& schedule) {
  // The share of sections reached. The divisor is at least 1, so a reading without sections does
  // not divide by zero.
  const double progress =
      reading->isFinished() ? 1.0 : double(reading->sectionIndex) / double(std::max<qsizetype>(reading->sections.size(), 1));
  ListenMaterial material{reading->videoID.value_or(QString()), reading->captions, true,
                          reading->sourceLevelRaw ? fromRaw<CEFRLevel>(*reading->sourceLevelRaw, CEFRLevel::B1)
                                                  : CEFRLevel::B1,
                          reading->id};
  // At least the first fifth is used: section 1 of 10 gives 0.1, raised to 0.2, while section 5
  // gives 0.5.
  const auto lines = ListenMaterial::dictationLines(material.window(0, std::max(progress, 0.2)));
  if (lines.isEmpty()) return std::nullopt;
  const int step = schedule.step(QStringLiteral("listen:") + upperId(reading->id));
  // The step moves through the lines and wraps: step 7 with 5 lines takes index 2. The empty list
  // was ruled out above, or the remainder would divide by zero.
  return ReviewItem::listen(reading, lines[qsizetype(step) % lines.size()]);
}

}  // namespace

// Indexes the tracks by key. Null tracks are skipped, and of several with the same key the first
// in the list counts. If the calendar cannot name a day's start, `now` is used instead.
TodayQueue::Schedule::Schedule(const std::vector<store::Ref<ReviewTrack>>& list, const QDateTime& now,
                               const Calendar& calendar) {
  for (const auto& track : list) {
    if (track && !tracks.contains(track->key)) tracks.insert(track->key, track);
  }
  startOfToday = calendar.startOfDay(now).value_or(now);
  startOfTomorrow = calendar.startOfDay(now, 1).value_or(now);
}

// Once a track exists, its due date decides. Without one the record must date from before today: a
// word captured on Monday at 23:50 is owed from the start of Tuesday, one captured today not yet.
bool TodayQueue::Schedule::owed(const QString& key, const QDateTime& since) const {
  const auto it = tracks.constFind(key);
  if (it != tracks.cend()) return owedAt((*it)->dueAt);
  return since < startOfToday;
}

// A date to sort by, which does not say whether the item is owed; callers ask `owed` first.
QDateTime TodayQueue::Schedule::dueDate(const QString& key, const QDateTime& since) const {
  const auto it = tracks.constFind(key);
  return it != tracks.cend() ? (*it)->dueAt : since;
}

// A missing track reads as 0 and a negative step is raised to 0, because callers turn the result
// into a list index with a remainder.
int TodayQueue::Schedule::step(const QString& key) const {
  const auto it = tracks.constFind(key);
  return it != tracks.cend() ? std::max((*it)->step, 0) : 0;
}

int TodayQueue::count(ReviewFamily family) const {
  return int(std::count_if(items.begin(), items.end(), [&](const ReviewItem& item) { return item.family() == family; }));
}

// The latest practice time per family, read from the prefixes of the track keys. A family without
// a dated track is left out of the result, which `familyOrder` takes as never practised.
QHash<ReviewFamily, QDateTime> TodayQueue::lastPracticed(const std::vector<store::Ref<ReviewTrack>>& tracks) {
  struct Prefix {
    const char* text;
    ReviewFamily family;
  };
  // Matched at the start of the key, so "speak:idea:" counts for Speak and not for Understand. A
  // key with a new prefix needs an entry here, or practising it does not move its family back in
  // the order.
  static constexpr std::array<Prefix, 6> prefixes{{{"speak:", ReviewFamily::Speak},
                                                   {"idea:", ReviewFamily::Understand},
                                                   {"content:", ReviewFamily::Understand},
                                                   {"agree:", ReviewFamily::Reflect},
                                                   {"listen:", ReviewFamily::Listen},
                                                   {"translate:", ReviewFamily::Translate}}};
  QHash<ReviewFamily, QDateTime> out;
  for (const auto& track : tracks) {
    if (!track || !track->lastAt) continue;
    for (const auto& prefix : prefixes) {
      if (!track->key.startsWith(QLatin1String(prefix.text))) continue;
      auto it = out.find(prefix.family);
      if (it == out.end()) {
        out.insert(prefix.family, *track->lastAt);
      } else if (*track->lastAt > *it) {
        *it = *track->lastAt;
      }
      break;
    }
  }
  return out;
}

// Spreads the mixed items through the recall items, both in their own order. With 8 recall and 2
// mixed items the stride is 8 / 3 = 2: two recall, one mixed, two recall, one mixed, then the last
// four recall.
std::vector<ReviewItem> TodayQueue::interleave(std::vector<ReviewItem> recall, std::vector<ReviewItem> mixed) {
  if (mixed.empty()) return recall;
  const size_t r = recall.size();
  const size_t m = mixed.size();
  // With as many mixed items as recall items or more, the division would give 0 and put the mixed
  // ones in front. A stride of 1 makes 2 and 2 alternate, starting with recall.
  const size_t stride = m < r ? r / (m + 1) : 1;
  std::vector<ReviewItem> out;
  out.reserve(r + m);
  size_t next = 0;
  for (auto& item : mixed) {
    for (size_t i = 0; i < stride && next < r; ++i) out.push_back(std::move(recall[next++]));
    out.push_back(std::move(item));
  }
  while (next < r) out.push_back(std::move(recall[next++]));
  return out;
}

// Tries four sources in turn and returns the first fitting sentence, so a later source is reached
// only when the earlier ones have nothing owed that fits. Within a source the earliest due date
// goes first, and a record without a fitting sentence gives way to the next. None when all four
// are exhausted.
std::optional<BuildSentence> TodayQueue::translateItem(const TranslateInput& in) {
  // A word without a language counts as being in the language practised.
  const auto languageOf = [&](const Word& word) { return word.language.value_or(in.language); };

  // Saved sentences.
  {
    // Holds pointers into `in.words`, so that list must not change while the block runs.
    std::vector<std::pair<const store::Ref<Word>*, QDateTime>> owed;
    for (const auto& word : in.words) {
      if (textKind(word->lemma) != TextKind::Sentence) continue;
      if (in.excluding.contains(QStringLiteral("word:") + word->lemma)) continue;
      if (!passesLanguage(languageOf(*word), in.native)) continue;
      const QString key = QStringLiteral("translate:") + word->lemma;
      if (!in.schedule.owed(key, word->lastCapturedAt)) continue;
      owed.emplace_back(&word, in.schedule.dueDate(key, word->lastCapturedAt));
    }
    std::stable_sort(owed.begin(), owed.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& [ref, due] : owed) {
      const Word& word = **ref;
      const auto captures = word.capturesNewestFirst();
      QString text = word.lemma;
      std::optional<QUuid> readingID;
      if (!captures.empty()) {
        readingID = captures.front()->readingID;
        // The newest capture's spelling is shown when it differs from the lemma in case alone,
        // otherwise the lemma. The track key is built from the lemma either way, so the spelling
        // shown does not affect the schedule.
        if (captures.front()->rawText.compare(word.lemma, Qt::CaseInsensitive) == 0) text = captures.front()->rawText;
      }
      if (!fits(text, 4, 14)) continue;
      const QString gloss = practiceDetail(word);
      return BuildSentence{QStringLiteral("translate:") + word.lemma, text, languageOf(word),
                           gloss.isEmpty() ? std::nullopt : std::optional<QString>(gloss), readingID,
                           QCoreApplication::translate("Practice", "A sentence you saved")};
    }
  }

  // The sentences around saved words and phrases.
  {
    std::vector<std::pair<const store::Ref<Word>*, QDateTime>> owed;
    for (const auto& word : in.words) {
      if (textKind(word->lemma) == TextKind::Sentence) continue;
      if (in.excluding.contains(QStringLiteral("word:") + word->lemma)) continue;
      if (!passesLanguage(languageOf(*word), in.native)) continue;
      const QString key = QStringLiteral("translate:word:") + word->lemma;
      if (!in.schedule.owed(key, word->lastCapturedAt)) continue;
      owed.emplace_back(&word, in.schedule.dueDate(key, word->lastCapturedAt));
    }
    std::stable_sort(owed.begin(), owed.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& [ref, due] : owed) {
      const Word& word = **ref;
      // The first source sentence of 4 to 14 words is taken; a word that has none gives way to the
      // next one due.
      for (const QString& sentence : word.sourceSentences()) {
        if (!fits(sentence, 4, 14)) continue;
        const auto captures = word.capturesNewestFirst();
        return BuildSentence{QStringLiteral("translate:word:") + word.lemma, sentence, languageOf(word), std::nullopt,
                             captures.empty() ? std::nullopt : captures.front()->readingID,
                             QCoreApplication::translate("Practice", "Where you saved “%1”").arg(word.lemma)};
      }
    }
  }

  // Passages the learner asked a language question about.
  {
    std::vector<std::pair<const StoredAsk*, QDateTime>> owed;
    for (const auto& ask : in.asks) {
      // The last test matters further down, where the sentence is dereferenced without another
      // check.
      if (ask->focus != QLatin1String("passage") || !isLanguageGap(*ask) || !ask->sentence) continue;
      if (in.excluding.contains(QStringLiteral("ask:") + upperId(ask->id))) continue;
      if (!passesLanguage(ask->language, in.native)) continue;
      const QString key = QStringLiteral("translate:ask:") + upperId(ask->id);
      if (!in.schedule.owed(key, ask->askedAt)) continue;
      owed.emplace_back(&*ask, in.schedule.dueDate(key, ask->askedAt));
    }
    std::stable_sort(owed.begin(), owed.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& [ask, due] : owed) {
      if (!fits(*ask->sentence, 4, 14)) continue;
      const QString origin =
          ask->terms.isEmpty()
              ? QCoreApplication::translate("Practice", "A sentence you asked Dravin about")
              : QCoreApplication::translate("Practice", "Where you asked Dravin about “%1”").arg(ask->terms.front());
      return BuildSentence{QStringLiteral("translate:ask:") + upperId(ask->id), *ask->sentence, ask->language,
                           std::nullopt, ask->readingID, origin};
    }
  }

  // Readings the learner has started.
  {
    std::vector<std::pair<const StoredReading*, QDateTime>> owed;
    for (const auto& reading : in.readings) {
      if (!isStarted(*reading)) continue;
      if (in.excluding.contains(QStringLiteral("reading:") + upperId(reading->id))) continue;
      if (!passesLanguage(reading->language(), in.native)) continue;
      const QString key = QStringLiteral("translate:") + upperId(reading->id);
      // Without a track, the day it was added decides whether the reading is owed, and the last
      // opening decides its place. One added yesterday and opened today can be picked, after those
      // last opened earlier.
      if (!in.schedule.owed(key, reading->addedAt)) continue;
      owed.emplace_back(&*reading, in.schedule.dueDate(key, reading->lastOpenedAt));
    }
    std::stable_sort(owed.begin(), owed.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& [reading, due] : owed) {
      // Gathers sentences of 5 to 12 words in reading order until at least 12 are held. Both
      // breaks are needed: the inner one leaves the paragraphs, the outer one the sections.
      QStringList collected;
      for (const auto& section : sectionsRead(*reading)) {
        for (const QString& paragraph : section.paragraphs) {
          for (const QString& sentence : Sentences::split(paragraph)) {
            if (fits(sentence, 5, 12)) collected.append(sentence);
          }
          if (collected.size() >= kReadingSentences) break;
        }
        if (collected.size() >= kReadingSentences) break;
      }
      if (collected.isEmpty()) continue;
      const QString key = QStringLiteral("translate:") + upperId(reading->id);
      // Step 14 with 12 sentences takes index 2. The step moves on sentence by sentence only while
      // the list comes out in the same order from one build to the next.
      const QString sentence = collected[qsizetype(in.schedule.step(key)) % collected.size()];
      return BuildSentence{key, sentence, reading->language(), std::nullopt, reading->id, reading->title};
    }
  }
  return std::nullopt;
}

namespace {

// The records of the learning language the families are made from.
struct Sources {
  std::vector<store::Ref<Word>> words;              // every word of the language
  std::vector<store::Ref<Word>> ideas;              // its saved sentences
  std::vector<store::Ref<Word>> recall;             // its words and phrases
  std::vector<store::Ref<StoredReading>> readings;  // every reading of the language
  std::vector<store::Ref<StoredReading>> started;   // those the learner has started
};

// A word saved without a language belongs to whichever language is asked for.
bool ofLanguage(const Word& word, const QString& languageKey) {
  return !word.isDeleted() && (!word.language || LearnerLanguage::key(*word.language) == languageKey);
}

// Drops null and deleted words and readings and those of other languages, so the family functions
// can dereference what they get. Each word kept goes into `words` and into one of `ideas` or
// `recall`. Questions and reflections are not covered and are checked where they are used.
Sources sourcesOf(const TodayQueue::Input& in, const QString& languageKey) {
  Sources out;
  for (const auto& word : in.words) {
    if (!word || !ofLanguage(*word, languageKey)) continue;
    out.words.push_back(word);
    (textKind(word->lemma) == TextKind::Sentence ? out.ideas : out.recall).push_back(word);
  }
  for (const auto& reading : in.readings) {
    if (!reading || reading->isDeleted()) continue;
    if (LearnerLanguage::key(reading->language()) != languageKey) continue;
    out.readings.push_back(reading);
    if (isStarted(*reading)) out.started.push_back(reading);
  }
  return out;
}

// Understand and speak ask the same of the same records: an idea about each
// saved sentence and a passage of each started reading, on tracks of their
// own ("idea:", "content:", after the family's prefix), longest due first.
// A reading without a track is owed from when it was last opened.
std::vector<Dated> ideasAndPassages(const Sources& sources, const TodayQueue::Schedule& schedule,
                                    const QString& prefix, ReviewItem (*idea)(store::Ref<Word>),
                                    ReviewItem (*passage)(store::Ref<StoredReading>)) {
  std::vector<Dated> out;
  for (const auto& word : sources.ideas) {
    const QString key = prefix + QStringLiteral("idea:") + word->lemma;
    if (schedule.owed(key, word->lastCapturedAt)) out.push_back({idea(word), schedule.dueDate(key, word->lastCapturedAt)});
  }
  for (const auto& reading : sources.started) {
    // Looked up directly because `owed` would hold back a reading opened today. Without a track, a
    // started reading offers its passage on the same day, while a sentence captured today waits
    // for tomorrow.
    const auto track = schedule.tracks.constFind(prefix + QStringLiteral("content:") + upperId(reading->id));
    if (track == schedule.tracks.cend()) {
      out.push_back({passage(reading), reading->lastOpenedAt});
    } else if (schedule.owedAt((*track)->dueAt)) {
      out.push_back({passage(reading), (*track)->dueAt});
    }
  }
  sortByDate(out);
  return out;
}

// Understand: explain an idea, write about a passage.
std::vector<Dated> understandItems(const TodayQueue::Input& in, const Sources& sources,
                                   const TodayQueue::Schedule& schedule) {
  if (in.paused.contains(ReviewFamily::Understand)) return {};
  return ideasAndPassages(sources, schedule, QString(), &ReviewItem::explainIdea, &ReviewItem::mainLesson);
}

// Speak: say an idea, talk about a passage; only where speech is heard.
std::vector<Dated> speakItems(const TodayQueue::Input& in, const Sources& sources, const TodayQueue::Schedule& schedule) {
  if (!in.canSpeak || in.paused.contains(ReviewFamily::Speak)) return {};
  // The prefix gives keys such as "speak:idea:" and "speak:content:", so saying an idea is
  // scheduled apart from explaining it.
  return ideasAndPassages(sources, schedule, QStringLiteral("speak:"), &ReviewItem::speakIdea, &ReviewItem::speakLesson);
}

// Reflect: agree with an idea, then the apply checks. Never paused.
std::vector<Dated> reflectItems(const TodayQueue::Input& in, const Sources& sources,
                                const TodayQueue::Schedule& schedule) {
  // The two kinds are sorted separately and joined without another sort, so an agreement comes
  // before an apply check even when the check is older. `build` reaches the checks only when no
  // agreement has a free topic.
  std::vector<Dated> agree;
  for (const auto& word : sources.ideas) {
    const QString key = QStringLiteral("agree:") + word->lemma;
    if (schedule.owed(key, word->lastCapturedAt)) {
      agree.push_back({ReviewItem::agree(word), schedule.dueDate(key, word->lastCapturedAt)});
    }
  }
  sortByDate(agree);
  std::vector<Dated> applied;
  for (const auto& reflection : in.reflections) {
    if (!reflection || reflection->isDeleted() || !reflection->applyCheckDue) continue;
    // An apply check has no track here; its due date is on the reflection itself.
    if (schedule.owedAt(*reflection->applyCheckDue)) {
      applied.push_back({ReviewItem::applied(reflection), *reflection->applyCheckDue});
    }
  }
  sortByDate(applied);
  agree.insert(agree.end(), applied.begin(), applied.end());
  return agree;
}

// Listen: lines of videos with captions written by people.
std::vector<ReviewItem> listenItems(const TodayQueue::Input& in, const Sources& sources,
                                    const TodayQueue::Schedule& schedule) {
  if (in.paused.contains(ReviewFamily::Listen)) return {};
  std::vector<std::pair<store::Ref<StoredReading>, QDateTime>> videos;
  for (const auto& reading : sources.started) {
    if (!reading->videoID || !reading->captionsManual || reading->captions.isEmpty()) continue;
    const QString key = QStringLiteral("listen:") + upperId(reading->id);
    if (!schedule.owed(key, reading->addedAt)) continue;
    // Until there is a track, videos are ordered by when they were last opened, though the day
    // they were added decides whether they are owed.
    videos.emplace_back(reading, schedule.dueDate(key, reading->lastOpenedAt));
  }
  std::stable_sort(videos.begin(), videos.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  std::vector<ReviewItem> out;
  for (const auto& [reading, date] : videos) {
    // A video that yields no line drops out here, so whatever is left can be picked as it stands.
    if (auto item = listenItem(reading, schedule)) out.push_back(std::move(*item));
  }
  return out;
}

// Translate: one sentence about none of the topics already picked nor the
// words about to be recalled.
std::optional<ReviewItem> translatePick(const TodayQueue::Input& in, const Sources& sources,
                                        const TodayQueue::Schedule& schedule, const QString& languageKey,
                                        const std::vector<ReviewItem>& picked,
                                        const std::vector<store::Ref<Word>>& dueWords) {
  // Holds lemmas in their stored spelling, because `translateItem` compares them exactly, and not
  // the lowered keys of `topicOf`.
  QSet<QString> excluding;
  for (const auto& item : picked) {
    switch (item.kind()) {
      case ReviewItem::Kind::ExplainIdea:
      case ReviewItem::Kind::Agree:
      case ReviewItem::Kind::SpeakIdea:
        excluding.insert(QStringLiteral("word:") + item.wordRecord()->lemma);
        break;
      // Keeps the translation from being drawn from a reading just picked for listening.
      // `listenPick` guards the opposite case, when Translate had its turn first.
      case ReviewItem::Kind::Listen:
        excluding.insert(QStringLiteral("reading:") + upperId(item.reading()->id));
        break;
      default:
        break;
    }
  }
  // The due words are in practice order, so these are the ones asked first. With 20 due words, the
  // other 11 may still supply a sentence.
  for (size_t i = 0; i < dueWords.size() && i < size_t(kRecentDueWords); ++i) {
    excluding.insert(QStringLiteral("word:") + dueWords[i]->lemma);
  }
  // `translateItem` dereferences its questions without a null test, so null, deleted and
  // other-language ones must be dropped here.
  std::vector<store::Ref<StoredAsk>> asks;
  for (const auto& ask : in.asks) {
    if (ask && !ask->isDeleted() && LearnerLanguage::key(ask->language) == languageKey) asks.push_back(ask);
  }
  const auto sentence = TodayQueue::translateItem(
      {sources.words, sources.readings, asks, schedule, excluding, in.language, in.nativeLanguage});
  if (!sentence) return std::nullopt;
  return ReviewItem::translate(*sentence);
}

// The first listening line from a video no picked translation comes from.
const ReviewItem* listenPick(const std::vector<ReviewItem>& listen, const std::vector<ReviewItem>& picked) {
  QSet<QUuid> translated;
  for (const auto& item : picked) {
    if (item.kind() == ReviewItem::Kind::Translate && item.sentence().readingID) {
      translated.insert(*item.sentence().readingID);
    }
  }
  for (const auto& item : listen) {
    // The result points into `listen`, which must outlive it.
    if (!translated.contains(item.reading()->id)) return &item;
  }
  return nullptr;
}

// Families practised longest ago first; never practised is the most distant past.
std::vector<ReviewFamily> familyOrder(const std::vector<store::Ref<ReviewTrack>>& tracks) {
  const auto last = TodayQueue::lastPracticed(tracks);
  std::vector<ReviewFamily> order(TodayQueue::mixOrder.begin(), TodayQueue::mixOrder.end());
  std::stable_sort(order.begin(), order.end(), [&](ReviewFamily a, ReviewFamily b) {
    const auto da = last.constFind(a);
    const auto db = last.constFind(b);
    // This test must come first. With neither family practised, both directions then give false
    // and `mixOrder` decides; the other way round each would sort before the other, which
    // `std::stable_sort` does not allow.
    if (db == last.cend()) return false;
    if (da == last.cend()) return true;
    return *da < *db;
  });
  return order;
}

// Recall: the due words as questions, as many as there is room for.
std::vector<ReviewItem> recallItems(const Sources& sources, const std::vector<store::Ref<Word>>& dueWords, size_t room,
                                    QRandomGenerator& random) {
  std::vector<ReviewItem> out;
  if (dueWords.empty() || room == 0) return out;
  // The pool holds all words and phrases of the language, not just the due ones, so a single due
  // word can still find choices.
  const ChoicePool pool(sources.recall);
  // Tries the first `room` due words; one that makes no question leaves its place unfilled.
  for (size_t i = 0; i < dueWords.size() && i < room; ++i) {
    if (auto item = recallItem(dueWords[i], pool, random)) out.push_back(std::move(*item));
  }
  return out;
}

}  // namespace

// The mixed items are settled before the recall questions, because the places they take come off
// the limit. `random` goes into the recall choices alone, so the mixed items follow from the
// input.
TodayQueue TodayQueue::build(const Input& in, QRandomGenerator& random) {
  const Schedule schedule(in.tracks, in.now, in.calendar);
  const QString languageKey = LearnerLanguage::key(in.language);
  const Sources sources = sourcesOf(in, languageKey);

  const std::vector<Dated> understand = understandItems(in, sources, schedule);
  const std::vector<Dated> speak = speakItems(in, sources, schedule);
  const std::vector<Dated> reflect = reflectItems(in, sources, schedule);
  const std::vector<ReviewItem> listen = listenItems(in, sources, schedule);
  // A list supplied by the caller is used as it is; otherwise the words in memory are ranked here.
  const auto dueWords = in.dueWords ? *in.dueWords : ReviewScheduler::queue(sources.recall, in.now, kLimit, in.calendar);

  // At most two mixed items, one a family, each on a topic of its own.
  std::vector<ReviewItem> picked;
  QSet<QString> usedTopics;
  // Copies the item, so `picked` does not depend on the candidate lists, and records its topic for
  // the families still to come.
  const auto pick = [&](const ReviewItem& item) {
    if (auto topic = topicOf(item)) usedTopics.insert(*topic);
    picked.push_back(item);
  };
  const auto firstFreeTopic = [&](const std::vector<Dated>& candidates) -> const ReviewItem* {
    for (const auto& candidate : candidates) {
      const auto topic = topicOf(candidate.item);
      if (!topic || !usedTopics.contains(*topic)) return &candidate.item;
    }
    return nullptr;
  };
  for (ReviewFamily family : familyOrder(in.tracks)) {
    if (picked.size() >= size_t(kMixed)) break;
    const ReviewItem* item = nullptr;
    // Declared outside the switch because `item` may point to it until `pick` has copied it.
    std::optional<ReviewItem> translation;
    switch (family) {
      case ReviewFamily::Translate:
        translation = translatePick(in, sources, schedule, languageKey, picked, dueWords);
        if (translation) item = &*translation;
        break;
      case ReviewFamily::Understand:
        item = firstFreeTopic(understand);
        break;
      case ReviewFamily::Reflect:
        item = firstFreeTopic(reflect);
        break;
      case ReviewFamily::Speak:
        item = firstFreeTopic(speak);
        break;
      case ReviewFamily::Listen:
        item = listenPick(listen, picked);
        break;
      // Recall takes none of the mixed places; it fills the rest after the loop.
      case ReviewFamily::Recall:
        break;
    }
    // A family with nothing to offer uses no place, so the next in order gets its chance.
    if (item != nullptr) pick(*item);
  }

  // The subtraction is unsigned, so `kMixed` must not exceed `kLimit`, or the room could wrap to a
  // huge number.
  std::vector<ReviewItem> recall = recallItems(sources, dueWords, size_t(kLimit) - picked.size(), random);
  return TodayQueue{interleave(std::move(recall), std::move(picked))};
}

// Applies the same test by which `sourcesOf` fills `recall`. The two must stay alike, or words
// read from the store would differ from those `build` selects in memory. The language key is
// captured by value, so the predicate can outlive `language`.
std::function<bool(const Word&)> TodayQueue::recallSource(const QString& language) {
  return [languageKey = LearnerLanguage::key(language)](const Word& word) {
    return ofLanguage(word, languageKey) && textKind(word.lemma) != TextKind::Sentence;
  };
}

// Gets the due words through the context without a list of the whole notebook. The result can be
// given to `build` as its `dueWords`.
std::vector<store::Ref<Word>> TodayQueue::dueWords(store::Context& context, const QString& language,
                                                   const QDateTime& now, const Calendar& calendar) {
  return ReviewScheduler::queue(context, now, kLimit, calendar, recallSource(language));
}

// Tells whether `word` can be a recall question today, with `others` as the rest of the notebook.
// It must be a word or phrase of the language, be due, and find choices for its meaning. The
// number of places is not considered, so true does not promise a place in the queue.
bool TodayQueue::recallsToday(const store::Ref<Word>& word, const std::vector<store::Ref<Word>>& others,
                              const QString& language, const QDateTime& now, const Calendar& calendar) {
  Input in;
  in.words = others;
  in.words.push_back(word);
  in.language = language;
  const Sources sources = sourcesOf(in, LearnerLanguage::key(language));
  // A null word is not in the list either, so the lines below can dereference `word`.
  if (std::find(sources.recall.begin(), sources.recall.end(), word) == sources.recall.end()) return false;
  if (ReviewScheduler::queue({word}, now, 1, calendar).empty()) return false;
  // A phrase's cloze is tried first and the meanings after: the meanings
  // alone settle that a question is made.
  QRandomGenerator random(1);
  // Only the existence of choices counts and the choices are discarded, so a fixed seed is enough.
  return Choices::meanings(*word, ChoicePool(sources.recall), random).has_value();
}

// Returns the start and length of the first match in UTF-16 units, which QString also counts in,
// so `recallItem` can cut it out directly. "cafe" in "Un Café noir" gives 3 and 4. None for an
// empty text or pattern, a failure in ICU, or no match.
std::optional<std::pair<qsizetype, qsizetype>> findIgnoringCaseAndAccents(const QString& text, const QString& pattern) {
  if (text.isEmpty() || pattern.isEmpty()) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale::getRoot(), status));
  auto* rules = dynamic_cast<icu::RuleBasedCollator*>(collator.get());
  if (U_FAILURE(status) || !rules) return std::nullopt;
  // Primary strength: base letters only, so case and diacritics do not count.
  rules->setStrength(icu::Collator::PRIMARY);
  const icu::UnicodeString needle(reinterpret_cast<const UChar*>(pattern.utf16()), int32_t(pattern.size()));
  const icu::UnicodeString haystack(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
  // The search uses the collator without owning it. The collator is declared earlier and so
  // destroyed later, and its strength is already set when the search is built.
  icu::StringSearch search(needle, haystack, rules, nullptr, status);
  if (U_FAILURE(status)) return std::nullopt;
  const int32_t start = search.first(status);
  if (U_FAILURE(status) || start == USEARCH_DONE) return std::nullopt;
  // The length is that of the matched text and can differ from the pattern's: "strasse" has 7
  // units, the "straße" it matches has 6.
  return std::make_pair(qsizetype(start), qsizetype(search.getMatchedLength()));
}

}  // namespace dravin
