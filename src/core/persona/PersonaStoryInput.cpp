/*
 * Boils the learner's stored records down to a small digest and turns that digest into JSON.
 * `from` filters and orders readings, words and answers and cuts each list to its limit, but hands
 * the uncut records to `sticksOf` and `habitsOf`, so the contrast and the counts cover more than
 * the lists show. `sticksOf` tries a fixed row of yes-or-no style groupings on the practised words
 * and keeps the one with the widest gap. The pointers into the records are used only during the
 * call; the digest holds its own text and numbers. `members` then lists the parts in the order
 * they are sent.
 */
#include "core/persona/PersonaStoryInput.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/notebook/Capture.h"
#include "core/notebook/PartOfSpeech.h"
#include "core/text/Graphemes.h"

namespace dravin {

namespace {

using WordRef = store::Ref<Word>;

// Text of nothing but whitespace counts as blank, so such titles and answers are dropped along
// with empty ones.
bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }

// A topic on one line with single spaces, at most 40 characters; none when
// nothing is left. Only the space separates pieces.
std::optional<QString> cleanField(const std::optional<QString>& topic) {
  if (!topic) return std::nullopt;
  QString text = *topic;
  // Line breaks become spaces first, so the split below also removes them: " art\n\nhistory " ends
  // up as "art history".
  text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
  const QString joined = text.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(' '));
  if (joined.isEmpty()) return std::nullopt;
  // The cut comes after the joining, so runs of spaces do not use up the 40 characters.
  return Graphemes::prefix(joined, PersonaStoryInput::kFieldLength);
}

// The readings a word was captured in, in the order of its captures.
std::vector<QUuid> sourcesOf(const std::vector<store::Ref<Capture>>& captures) {
  std::vector<QUuid> out;
  for (const store::Ref<Capture>& capture : captures) {
    // Captures without a reading are skipped. A reading captured from twice appears twice, which
    // does no harm to callers that take the first entry or look for any match.
    if (capture->readingID) out.push_back(*capture->readingID);
  }
  return out;
}

// Highest value of `by` first, at most kSideLemmas of them. The list is taken by value because it
// is sorted here, and the sort is stable so that ties keep the caller's order: values 2, 5, 2, 1
// give the second, first and third word.
QStringList firstLemmas(std::vector<const Word*> words, const std::function<int(const Word&)>& by) {
  std::stable_sort(words.begin(), words.end(), [&](const Word* a, const Word* b) { return by(*a) > by(*b); });
  QStringList out;
  for (const Word* word : words) {
    if (out.size() == PersonaStoryInput::kSideLemmas) break;
    out.append(word->lemma);
  }
  return out;
}

// Splits one group by whether a word has ever lapsed, so `missed` plus the clean words is always
// `n`. Missed words are ranked by lapses, and never missed ones by repetitions, which puts the
// words that held up through the most practice first.
PersonaStoryInput::Side sideOf(const std::vector<const Word*>& group) {
  PersonaStoryInput::Side side;
  side.n = static_cast<qint64>(group.size());
  std::vector<const Word*> lapsed;
  std::vector<const Word*> clean;
  for (const Word* word : group) (word->review.lapses >= 1 ? lapsed : clean).push_back(word);
  side.missed = static_cast<qint64>(lapsed.size());
  side.missedMost = firstLemmas(lapsed, [](const Word& w) { return w.review.lapses; });
  side.neverMissed = firstLemmas(clean, [](const Word& w) { return w.review.reps; });
  return side;
}

// The part of a side that was missed, such as 6 of 8 = 0.75. The side must not be empty, since 0 /
// 0 would give NaN; `sticksOf` checks the sizes of both sides before it calls this.
double share(const PersonaStoryInput::Side& side) {
  return static_cast<double>(side.missed) / static_cast<double>(side.n);
}

}  // namespace

QJsonObject PersonaStoryInput::Reading::toJson() const {
  QJsonObject out{{QStringLiteral("title"), title}, {QStringLiteral("finished"), finished}};
  // Without a topic the key is left out altogether, not sent as null.
  if (field) out.insert(QStringLiteral("field"), *field);
  return out;
}

QJsonObject PersonaStoryInput::Side::toJson() const {
  return QJsonObject{{QStringLiteral("n"), n},
                     {QStringLiteral("missed"), missed},
                     {QStringLiteral("missedMost"), QJsonArray::fromStringList(missedMost)},
                     {QStringLiteral("neverMissed"), QJsonArray::fromStringList(neverMissed)}};
}

QJsonObject PersonaStoryInput::Sticks::toJson() const {
  return QJsonObject{{QStringLiteral("contrast"), contrast}, {QStringLiteral("a"), a.toJson()}, {QStringLiteral("b"), b.toJson()}};
}

QJsonObject PersonaStoryInput::Habits::toJson() const {
  QJsonArray again;
  // The order of `resaved`, most days first, survives because it goes into an array.
  for (const Resaved& word : resaved) {
    again.append(QJsonObject{{QStringLiteral("word"), word.word}, {QStringLiteral("days"), word.days}});
  }
  return QJsonObject{{QStringLiteral("saved"), saved},
                     {QStringLiteral("neverPracticed"), neverPracticed},
                     {QStringLiteral("practiced"), practiced},
                     {QStringLiteral("missed"), missed},
                     {QStringLiteral("readings"), readings},
                     {QStringLiteral("finished"), finished},
                     {QStringLiteral("sections"), sections},
                     {QStringLiteral("skimmed"), skimmed},
                     {QStringLiteral("resaved"), again}};
}

// The position of a key ties it to the test at the same position in `sticksOf`, so both lists must
// change together. The group named before "_vs_" is side `a`, the one after it side `b`.
const QStringList& PersonaStoryInput::contrasts() {
  static const QStringList keys{QStringLiteral("verbs_vs_adjectives"), QStringLiteral("verbs_vs_nouns"),
                                QStringLiteral("phrases_vs_words"),    QStringLiteral("resaved_vs_once"),
                                QStringLiteral("reading_vs_jotted"),   QStringLiteral("video_vs_article"),
                                QStringLiteral("written_vs_not")};
  return keys;
}

PersonaStoryInput PersonaStoryInput::from(const LearnerPortrait::Persona& persona,
                                          const std::vector<store::Ref<StoredReading>>& readings,
                                          const std::vector<store::Ref<Word>>& words,
                                          const std::vector<store::Ref<StoredReflection>>& reflections,
                                          const std::vector<store::Ref<LearnerEvidence>>& evidence,
                                          const Calendar& calendar, std::vector<PersonaInterest> interests) {
  PersonaStoryInput out;

  std::vector<const StoredReading*> titled;
  titled.reserve(readings.size());
  for (const auto& reading : readings) {
    if (!isBlank(reading->title)) titled.push_back(&*reading);
  }
  // Newest opened first; readings opened at the same moment keep the order they were passed in.
  std::stable_sort(titled.begin(), titled.end(),
                   [](const StoredReading* a, const StoredReading* b) { return a->lastOpenedAt > b->lastOpenedAt; });

  std::vector<const Word*> recent;
  recent.reserve(words.size());
  for (const auto& word : words) recent.push_back(&*word);
  // Only the first 60 are sent: a partial sort keeps the stable order of
  // a full one (ties by the order passed) without sorting every word.
  const auto newer = [](const Word* a, const Word* b) { return a->lastCapturedAt > b->lastCapturedAt; };
  // The smaller of the two sizes, because the partial sort must not be given a middle beyond the
  // end when there are fewer than 60 words.
  const std::size_t sentWords = std::min<std::size_t>(recent.size(), kWords);
  // Positions are sorted instead of the pointers themselves, so that the comparison can fall back
  // on them. std::partial_sort is not stable: if words 4 and 7 were captured at the same time,
  // only the last comparison puts 4 first.
  std::vector<std::size_t> order(recent.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(sentWords), order.end(),
                    [&](std::size_t a, std::size_t b) {
                      if (newer(recent[a], recent[b])) return true;
                      if (newer(recent[b], recent[a])) return false;
                      return a < b;
                    });

  std::vector<const StoredReflection*> answered;
  for (const auto& reflection : reflections) {
    if (!isBlank(reflection->answer)) answered.push_back(&*reflection);
  }
  std::stable_sort(answered.begin(), answered.end(), [](const StoredReflection* a, const StoredReflection* b) {
    return a->createdAt > b->createdAt;
  });

  for (const LearnerPortrait::Axis& axis : persona.axes) {
    if (axis.isForming()) out.forming.append(axis.id);
  }
  for (std::size_t i = 0; i < titled.size() && i < std::size_t(kReadings); ++i) {
    out.readings.append({titled[i]->title, cleanField(titled[i]->topicRaw), titled[i]->finishedAt.has_value()});
  }
  for (std::size_t i = 0; i < sentWords; ++i) out.words.append(recent[order[i]]->lemma);
  // Answers are trimmed before they are cut, so whitespace at the start does not count towards the
  // 300 characters.
  for (std::size_t i = 0; i < answered.size() && i < std::size_t(kAnswers); ++i) {
    out.answers.append(Graphemes::prefix(answered[i]->answer.trimmed(), kAnswerLength));
  }
  for (const LearnerPortrait::Trait& trait : persona.traits) out.traits.append(trait.id);
  // Both get the full lists, including untitled readings and words beyond the newest 60.
  out.sticks = sticksOf(words, readings, reflections);
  out.habits = habitsOf(words, readings, evidence, calendar);
  out.interests = std::move(interests);
  // Counted after the blank ones are dropped but before the lists are cut: with 25 titled readings
  // the digest lists 20, while the fingerprint says 25. New material therefore still changes it
  // once a list is full.
  out.fingerprint = {static_cast<qint64>(titled.size()), static_cast<qint64>(words.size()),
                     static_cast<qint64>(answered.size())};
  return out;
}

// Reduces each practised word to a few facts, lets every test divide the words into two sides, and
// keeps the contrast with the largest gap between the shares of missed words.
std::optional<PersonaStoryInput::Sticks> PersonaStoryInput::sticksOf(
    const std::vector<store::Ref<Word>>& words, const std::vector<store::Ref<StoredReading>>& readings,
    const std::vector<store::Ref<StoredReflection>>& reflections) {
  std::vector<const Word*> practised;
  for (const auto& word : words) {
    // A word that was never practised has had no chance to be missed and would pull down the share
    // of its side.
    if (word->review.reps >= 1) practised.push_back(&*word);
  }
  if (practised.size() <= std::size_t(kStickWords)) return std::nullopt;

  QHash<QUuid, QString> kinds;
  for (const auto& reading : readings) {
    // The first reading with an id decides its kind; a plain insert would let a later duplicate
    // replace it.
    if (!kinds.contains(reading->id)) kinds.insert(reading->id, reading->kindRaw);
  }
  QSet<QUuid> reflected;
  for (const auto& reflection : reflections) {
    // Only the link to a reading matters here; the text of the answer is not looked at.
    if (reflection->readingID) reflected.insert(*reflection->readingID);
  }

  // What each contrast asks of a word, worked out once per word.
  struct Facts {
    std::optional<PartOfSpeech> pos;
    bool phrase = false;
    qsizetype captures = 0;
    bool hasSource = false;
    // Stays empty when the word has no source or its first source is not among the readings
    // passed, which keeps the word out of the video and article sides.
    std::optional<QString> firstKind;
    bool anyReflected = false;
  };
  std::vector<Facts> facts;
  facts.reserve(practised.size());
  for (const Word* word : practised) {
    Facts f;
    f.pos = partOfSpeechNamed(word->definition.pos);
    f.phrase = word->lemma.contains(QLatin1Char(' '));
    // The captures are read once per word: each read copies the list.
    const std::vector<store::Ref<Capture>> captures = word->captures.all();
    f.captures = static_cast<qsizetype>(captures.size());
    const std::vector<QUuid> sources = sourcesOf(captures);
    f.hasSource = !sources.empty();
    // Guards `front()`, which needs at least one source. The first source alone decides the kind,
    // while a reflection on any of the sources counts.
    if (f.hasSource) {
      const auto kind = kinds.constFind(sources.front());
      if (kind != kinds.constEnd()) f.firstKind = *kind;
      f.anyReflected = std::any_of(sources.begin(), sources.end(), [&](const QUuid& id) { return reflected.contains(id); });
    }
    facts.push_back(std::move(f));
  }

  enum class Group { A, B, Neither };
  using Test = std::function<Group(const Facts&)>;
  // Makes a test of verbs against one other part of speech. `other` is captured by value because
  // the test is used after this call has returned. A word with no part of speech goes to neither
  // side, since an empty optional equals no value.
  const auto pos = [](PartOfSpeech other) {
    return [other](const Facts& f) {
      if (f.pos == PartOfSpeech::Verb) return Group::A;
      return f.pos == other ? Group::B : Group::Neither;
    };
  };
  // In the order of `contrasts()`: the index of a test picks its key below.
  const std::vector<Test> tests{
      pos(PartOfSpeech::Adjective),
      pos(PartOfSpeech::Noun),
      [](const Facts& f) { return f.phrase ? Group::A : Group::B; },
      [](const Facts& f) { return f.captures >= 2 ? Group::A : Group::B; },
      [](const Facts& f) { return f.hasSource ? Group::A : Group::B; },
      [](const Facts& f) {
        if (f.firstKind == QLatin1String("video")) return Group::A;
        return f.firstKind == QLatin1String("article") ? Group::B : Group::Neither;
      },
      [](const Facts& f) {
        // A word without a reading could not have been reflected on, so it is left out and does
        // not swell side `b`.
        if (!f.hasSource) return Group::Neither;
        return f.anyReflected ? Group::A : Group::B;
      },
  };

  std::optional<Sticks> best;
  double bestGap = 0;
  for (std::size_t t = 0; t < tests.size(); ++t) {
    std::vector<const Word*> a;
    std::vector<const Word*> b;
    for (std::size_t i = 0; i < practised.size(); ++i) {
      switch (tests[t](facts[i])) {
        case Group::A: a.push_back(practised[i]); break;
        case Group::B: b.push_back(practised[i]); break;
        case Group::Neither: break;
      }
    }
    // Skips contrasts with too few words on a side, which also keeps the division in `share` away
    // from zero.
    if (a.size() < std::size_t(kStickSide) || b.size() < std::size_t(kStickSide)) continue;
    Sticks candidate{contrasts().at(static_cast<qsizetype>(t)), sideOf(a), sideOf(b)};
    // For example, 6 missed of 8 against 5 of 10 is 0.75 - 0.5 = 0.25, which passes the 0.15
    // limit.
    const double gap = std::abs(share(candidate.a) - share(candidate.b));
    if (gap < kStickGap) continue;
    // Strictly greater, so of two equal gaps the earlier contrast stays.
    if (!best || gap > bestGap) {
      best = std::move(candidate);
      bestGap = gap;
    }
  }
  return best;
}

PersonaStoryInput::Habits PersonaStoryInput::habitsOf(const std::vector<store::Ref<Word>>& words,
                                                      const std::vector<store::Ref<StoredReading>>& readings,
                                                      const std::vector<store::Ref<LearnerEvidence>>& evidence,
                                                      const Calendar& calendar) {
  Habits out;
  out.saved = static_cast<qint64>(words.size());
  for (const auto& word : words) {
    // Lapses are looked at only for words with repetitions, so `missed` is a part of `practiced`.
    // With 50 saved words of which 12 have no repetitions, `practiced` becomes 38.
    if (word->review.reps == 0) ++out.neverPracticed;
    else if (word->review.lapses >= 1) ++out.missed;
  }
  out.practiced = out.saved - out.neverPracticed;
  out.readings = static_cast<qint64>(readings.size());
  for (const auto& reading : readings) {
    if (reading->finishedAt) ++out.finished;
  }
  for (const auto& item : evidence) {
    if (item->dimension != QLatin1String("reading") || item->sourceRaw != QLatin1String("rule")) continue;
    // Sections without words or time have no usable speed. Written as a negated comparison, the
    // test also turns away a NaN dwell time and prevents a division by zero.
    if (item->wordCount < 1 || !(item->dwellSeconds > 0)) continue;
    ++out.sections;
    // 300 words in 30 seconds make 600 a minute and count as skimmed; exactly 400 does not.
    const double perMinute = static_cast<double>(item->wordCount) / (item->dwellSeconds / 60.0);
    if (perMinute > kSkimWordsPerMinute) ++out.skimmed;
  }
  for (const auto& word : words) {
    const std::vector<store::Ref<Capture>> captures = word->captures.all();
    // Fewer captures than the days required can never reach them, so the calendar work is skipped.
    if (captures.size() < std::size_t(kResavedDays)) continue;
    QSet<qint64> days;
    for (const auto& capture : captures) {
      const std::optional<QDateTime> day = calendar.startOfDay(capture->capturedAt);
      // Captures of one day share the same start of day and collapse into one entry: two on
      // Monday, one on Tuesday and one on Wednesday give 3 days. If the calendar has no start for
      // a day, the capture's own time stands in for it.
      days.insert(day ? day->toMSecsSinceEpoch() : capture->capturedAt.toMSecsSinceEpoch());
    }
    if (days.size() >= kResavedDays) out.resaved.append({word->lemma, static_cast<qint64>(days.size())});
  }
  // Sorted before the cut, so the words saved again on the most days remain; ties keep the order
  // of `words`.
  std::stable_sort(out.resaved.begin(), out.resaved.end(), [](const Resaved& a, const Resaved& b) { return a.days > b.days; });
  if (out.resaved.size() > kResaved) out.resaved.resize(kResaved);
  return out;
}

// A list and not a QJsonObject, because that sorts its keys and would lose the order.
std::vector<JsonMember> PersonaStoryInput::members() const {
  QJsonArray readingList;
  for (const Reading& reading : readings) readingList.append(reading.toJson());
  QJsonArray interestList;
  for (const PersonaInterest& interest : interests) {
    interestList.append(QJsonObject{{QStringLiteral("field"), interest.field},
                                    {QStringLiteral("name"), interest.name},
                                    {QStringLiteral("days"), interest.days}});
  }
  std::vector<JsonMember> out{
      {"readings", readingList},
      {"words", QJsonArray::fromStringList(words)},
      {"answers", QJsonArray::fromStringList(answers)},
      {"traits", QJsonArray::fromStringList(traits)},
      {"forming", QJsonArray::fromStringList(forming)},
  };
  if (sticks) out.push_back({"sticks", sticks->toJson()});
  out.push_back({"habits", habits.toJson()});
  out.push_back({"interests", interestList});
  return out;
}

// Works on the lists after filtering and cutting, so untitled readings and blank answers do not
// count. The list limits lie above these thresholds, so the cut cannot change the result. Three
// readings with 8 words are enough, as are three readings with 2 answers.
bool PersonaStoryInput::hasEnoughMaterial() const {
  return readings.size() > 2 && (words.size() > 7 || answers.size() > 1);
}

}  // namespace dravin
