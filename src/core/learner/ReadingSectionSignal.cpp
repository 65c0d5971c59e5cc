/*
 * Judges one read section and produces reading evidence, vocabulary evidence and a tally of the
 * words met. evidence() works from friction and pace in any language; the other two need a
 * completed English section and share sectionWords() to reduce its tokens to listed headwords. The
 * evidence methods return their records without inserting them, which is left to the caller, or
 * null when there is too little to judge. recordExposure() writes to the context and saves it, and
 * running it twice for a section counts the section twice.
 */
#include "core/learner/ReadingSectionSignal.h"

#include <QHash>
#include <QSet>

#include <array>

#include "core/learner/LearnerModel.h"
#include "core/learner/LearnerSkill.h"
#include "core/learner/WordLevels.h"
#include "core/notebook/WordExposure.h"
#include "platform/store/Context.h"

namespace dravin {
namespace {

constexpr int kMinimumWords = 150;
constexpr double kMinimumSeconds = 20;
constexpr double kFullWeightSeconds = 120;
// Both limits are inclusive: in 150 words, 9 frictions make 6 per 100 and count as a struggle,
// while 3 make 2 per 100 and count as smooth. Between them the evidence is insufficient.
constexpr double kStrugglePer100 = 6;
constexpr double kSmoothPer100 = 2;
// 150 words in 20 seconds pass both minimums but make 450 words a minute, too fast to support the
// level.
constexpr double kFastestWordsPerMinute = 400;

// The vocabulary rule: a band is judged on at least five different words,
// at most one in ten looked up supports it, three in ten or more contradicts.
constexpr int kBandWords = 5;
constexpr double kFewLookedUp = 0.1;
constexpr double kManyLookedUp = 0.3;
constexpr double kVocabularyWeight = 0.5;

const QString kEnglish = QStringLiteral("en");

// The listed headwords of the section and, for each, how often it was looked up.
struct SectionWords {
  QHash<QString, CEFRLevel> level;
  // Holds just the headwords looked up at least once; reading a missing one with value() gives 0.
  QHash<QString, int> looked;
  QStringList inOrder;  // first occurrence order
};

// Forms that lead to the same headword count as one word, with the level of the first entry found.
// Lookups go through the same list, so looking up one form counts for the headword, and repeated
// lookups add up. A lookup whose headword is not among the section's tokens is ignored.
SectionWords sectionWords(const ReadingSectionSignal& signal, const WordLevels& levels) {
  SectionWords out;
  for (const QString& token : signal.tokens) {
    const auto entry = levels.find(token);
    if (!entry || out.level.contains(entry->headword)) continue;
    out.level.insert(entry->headword, entry->level);
    out.inOrder.append(entry->headword);
  }
  for (const QString& text : signal.lookedUp) {
    const auto entry = levels.find(text);
    if (entry && out.level.contains(entry->headword)) ++out.looked[entry->headword];
  }
  return out;
}

bool isEnglishAndFinished(const ReadingSectionSignal& signal) {
  return signal.completed && LearnerModel::languageKey(signal.language) == kEnglish;
}

}  // namespace

store::Ref<LearnerEvidence> ReadingSectionSignal::evidence(const QDateTime& now) const {
  // The negated comparison also turns away a dwell time that is not a number. Past this line both
  // values are above zero, so the divisions below are defined.
  if (wordCount < kMinimumWords || !(dwellSeconds >= kMinimumSeconds)) return nullptr;
  const double per100 = double(frictions) * 100.0 / double(wordCount);
  LearnerEvidence::Kind kind = LearnerEvidence::Kind::Insufficient;
  // A struggle counts even in an unfinished or very short-lived visit past the minimum; completion
  // and pace are asked for support alone. In an exploration section the same friction marks a
  // boundary instead of contradicting the level.
  if (per100 >= kStrugglePer100) {
    kind = exploration ? LearnerEvidence::Kind::Boundary : LearnerEvidence::Kind::Contradicts;
  } else {
    const double wordsPerMinute = double(wordCount) / (dwellSeconds / 60.0);
    if (per100 <= kSmoothPer100 && completed && wordsPerMinute <= kFastestWordsPerMinute) {
      kind = LearnerEvidence::Kind::Supports;
    }
  }
  auto record = LearnerModel::Observation{LearnerSkill::Reading,
                                         language,
                                         level,
                                         kind,
                                         dwellSeconds < kFullWeightSeconds ? 0.5 : 1.0,
                                         QStringLiteral("rule"),
                                         QStringLiteral("reading-rule@1"),
                                         now,
                                         readingID,
                                         exploration}
                    .record();
  record.edit([&](LearnerEvidence& e) {
    e.sectionIndex = sectionIndex;
    e.wordCount = wordCount;
    e.frictions = frictions;
    e.dwellSeconds = dwellSeconds;
    e.reached = reached;
  });
  return record;
}

store::Ref<LearnerEvidence> ReadingSectionSignal::vocabularyEvidence(const WordLevels& levels,
                                                                     const QDateTime& now) const {
  if (!isEnglishAndFinished(*this)) return nullptr;
  const SectionWords words = sectionWords(*this, levels);
  // Both arrays are indexed by the numeric value of CEFRLevel and must have a slot for each level.
  std::array<int, 4> count{};
  std::array<int, 4> looked{};
  for (const QString& headword : words.inOrder) {
    const int band = static_cast<int>(words.level.value(headword));
    ++count[size_t(band)];
    // A headword looked up four times still counts once here, since the share is over different
    // words.
    if (words.looked.value(headword) > 0) ++looked[size_t(band)];
  }
  // Goes down from the highest enum value and lets the first band with enough words decide, even
  // if the result is insufficient. With 3 words in the top band and 6 in the next, 1 of them
  // looked up, the share is 1/6, about 0.17: that band gives insufficient evidence and lower ones
  // are not examined.
  for (int band = int(count.size()) - 1; band >= 0; --band) {
    if (count[size_t(band)] < kBandWords) continue;
    const double share = double(looked[size_t(band)]) / double(count[size_t(band)]);
    LearnerEvidence::Kind kind = LearnerEvidence::Kind::Insufficient;
    if (share <= kFewLookedUp) {
      kind = LearnerEvidence::Kind::Supports;
    } else if (share >= kManyLookedUp) {
      kind = exploration ? LearnerEvidence::Kind::Boundary : LearnerEvidence::Kind::Contradicts;
    }
    return LearnerModel::Observation{LearnerSkill::Vocabulary,
                                     kEnglish,
                                     static_cast<CEFRLevel>(band),
                                     kind,
                                     kVocabularyWeight,
                                     QStringLiteral("rule"),
                                     QStringLiteral("vocab-rule@1"),
                                     now,
                                     readingID,
                                     exploration}
        .record();
  }
  return nullptr;
}

void ReadingSectionSignal::recordExposure(const WordLevels& levels, store::Context& context,
                                          const QDateTime& now) const {
  if (!isEnglishAndFinished(*this)) return;
  const SectionWords words = sectionWords(*this, levels);
  if (words.inOrder.isEmpty()) return;
  std::vector<store::Value> keys;
  keys.reserve(size_t(words.inOrder.size()));
  for (const QString& headword : words.inOrder) keys.emplace_back(headword);
  QHash<QString, store::Ref<WordExposure>> tallies;
  // One query gets the existing tallies of all the section's headwords, limited to those without a
  // device ID; tallies that carry one are left untouched.
  for (auto& tally : context.fetch(store::Fetch<WordExposure>()
                                       .where(&WordExposure::deviceID, store::Op::IsNull)
                                       .whereIn(&WordExposure::word, std::move(keys)))) {
    tallies.insert(tally->word, tally);
  }
  for (const QString& headword : words.inOrder) {
    // The lookup adds an empty entry for a headword without a tally, and the insert fills it
    // through the reference.
    auto& tally = tallies[headword];
    if (!tally) tally = context.insert(std::make_shared<WordExposure>(headword, words.level.value(headword)));
    tally.edit([&](WordExposure& t) {
      // Headwords are unique in the list, so a word that occurs ten times in the section is seen
      // once, while the next line adds every lookup of it.
      t.seen += 1;
      t.looked += words.looked.value(headword);
      t.lastSeen = now;
      t.needsPush = true;
    });
  }
  // A single save after the loop covers new and changed tallies together.
  context.save();
}

}  // namespace dravin
