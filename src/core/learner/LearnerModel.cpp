/*
 * Turns stored evidence into level estimates per skill and picks the level of the next reading.
 * evidence() fetches and orders the records, and estimate(), skill() and measured() feed them to
 * an EvidenceTally. feedback() writes the learner's difficulty answer as a record, which
 * pendingDifficulty() later decodes from its producer text. nextTarget() tries its rules in a
 * fixed order and the first that applies wins: start level, pending answer, run of contradictions,
 * exploration, plain estimate.
 */
#include "core/learner/LearnerModel.h"

#include <QSet>

#include <algorithm>
#include <cmath>

#include "core/learner/EvidenceTally.h"
#include "core/language/LearnerLanguage.h"
#include "core/notebook/StoredReading.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/store/Context.h"

namespace dravin::LearnerModel {
namespace {

using Records = std::vector<const LearnerEvidence*>;

constexpr int kFrictionSections = 10;
// One supporting answer of this weight already meets the tally's first pass, which asks for an
// undecayed support weight of 2. A default Observation weighs 1.
constexpr double kAnswerWeight = 3.0;
// Every fifth leveled reading explores one level above the estimate.
constexpr int kExplorationEvery = 5;

const QString kUserPrefix = QStringLiteral("user:");
const QSet<QString> kRetired{QStringLiteral("user:declared")};

// The pointers borrow from `evidence`, which must outlive the result.
Records pointers(const Evidence& evidence) {
  Records out;
  out.reserve(evidence.size());
  for (const auto& e : evidence) out.push_back(&*e);
  return out;
}

// Newest first; records of the same moment keep their order.
void sortNewestFirst(Records& records) {
  // The times are converted once per record here, not again in each comparison of the sort.
  std::vector<std::pair<qint64, const LearnerEvidence*>> keyed;
  keyed.reserve(records.size());
  for (const LearnerEvidence* e : records) keyed.emplace_back(e->observedAt.toMSecsSinceEpoch(), e);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) records[i] = keyed[i].second;
}

SkillEstimate estimateOf(const Records& records, const QDateTime& now) {
  EvidenceTally tally;
  double friction = 0;
  int measuredSections = 0;
  std::optional<QDateTime> last;
  for (const LearnerEvidence* e : records) {
    tally.add(*e, EvidenceTally::decayFactor(e->observedAt, now));
    // The first ten matching records in list order are used, so the list must be newest first for
    // the friction to describe recent reading. Records without words are passed over and take none
    // of the ten places.
    if (measuredSections < kFrictionSections && e->sourceRaw == QLatin1String("rule") && e->wordCount >= 1) {
      friction += e->frictionPer100();
      ++measuredSections;
    }
    // This covers records the tally ignores too, so a last date can stand beside an evidence count
    // of 0.
    if (!last || e->observedAt > *last) last = e->observedAt;
  }
  SkillEstimate out = tally.estimate();
  if (measuredSections > 0) out.frictionPer100 = friction / measuredSections;
  out.lastEvidenceAt = last;
  return out;
}

bool isAnswerProducer(const QString& producer) { return producer.startsWith(kUserPrefix); }

}  // namespace

QString languageKey(const QString& code) { return LearnerLanguage::key(code); }

bool hasLanguage(const LearnerEvidence& record, const QString& key) {
  // Records written here already carry the key; only others need folding.
  return record.language == key || languageKey(record.language) == key;
}

store::Ref<LearnerEvidence> Observation::record() const {
  auto e = std::make_shared<LearnerEvidence>(weight);
  e->dimension = raw(skill);
  // Folding the code here is what lets hasLanguage() match most records by the plain comparison.
  e->language = languageKey(language);
  e->levelRaw = raw(level);
  e->kindRaw = raw(kind);
  e->sourceRaw = source;
  e->producer = producer;
  e->observedAt = observedAt;
  e->readingID = readingID;
  e->exploration = exploration;
  return e;
}

bool isRetired(const LearnerEvidence& record) { return kRetired.contains(record.producer); }

Evidence evidence(store::Context& context, const QString& language, LearnerSkill skill) {
  const QString key = languageKey(language);
  auto records = context.fetch(store::Fetch<LearnerEvidence>()
                                   .where(&LearnerEvidence::dimension, store::Op::Equal, raw(skill))
                                   .matching([&key](const LearnerEvidence& e) {
                                     return hasLanguage(e, key) && !isRetired(e);
                                   }));
  // pendingDifficulty() and nextTarget() take the first matches they meet as the latest ones, so
  // they depend on this order.
  std::stable_sort(records.begin(), records.end(),
                   [](const auto& a, const auto& b) { return a->observedAt > b->observedAt; });
  return records;
}

SkillEstimate estimate(const Evidence& evidence, const QDateTime& now) { return estimateOf(pointers(evidence), now); }

SkillEstimate skill(LearnerSkill skill, const Evidence& evidence, const QString& language, const QDateTime& now) {
  const QString key = languageKey(language);
  const QString dimension = raw(skill);
  Records records;
  for (const auto& e : evidence) {
    // The list may mix skills and languages, so the filters of evidence() are applied again here.
    // An empty result still gives an estimate, with an evidence count of 0.
    if (e->dimension == dimension && hasLanguage(*e, key) && !isRetired(*e)) records.push_back(&*e);
  }
  sortNewestFirst(records);
  return estimateOf(records, now);
}

Measured measured(const Evidence& evidence, const QString& language, const QDateTime& now) {
  constexpr auto skills = allCases<LearnerSkill>();
  const QString key = languageKey(language);
  // One slot per skill, indexed by the enum value. This needs the values of LearnerSkill to run
  // from 0 without gaps.
  std::array<Records, skills.size()> bySkill;
  for (const auto& e : evidence) {
    const auto skill = fromRaw<LearnerSkill>(e->dimension);
    if (!skill || !hasLanguage(*e, key) || isRetired(*e)) continue;
    bySkill[static_cast<size_t>(*skill)].push_back(&*e);
  }
  Measured out;
  for (LearnerSkill skill : skills) {
    Records& records = bySkill[static_cast<size_t>(skill)];
    sortNewestFirst(records);
    SkillEstimate estimate = estimateOf(records, now);
    // A skill whose records are all of uncounted kinds has a count of 0 and is left out, just like
    // a skill without records.
    if (estimate.evidenceCount > 0) out.emplace_back(skill, std::move(estimate));
  }
  return out;
}

Measured overallSkills(const Measured& measured) {
  Measured out;
  for (const auto& entry : measured) {
    if (entry.second.confidence != SkillEstimate::Confidence::Low) out.push_back(entry);
  }
  return out.empty() ? measured : out;
}

std::optional<LevelStep> overallStep(const Measured& measured) {
  const Measured skills = overallSkills(measured);
  if (skills.empty()) return std::nullopt;
  double count = 0;
  double ranks = 0;
  for (const auto& [skill, estimate] : skills) {
    count += estimate.evidenceCount;
    // Each skill pulls on the mean by its number of records: rank 4 with 10 records and rank 8
    // with 30 give (40 + 240) / 40 = 7.
    ranks += double(estimate.step.rank()) * estimate.evidenceCount;
  }
  const auto& steps = LevelStep::all();
  const double mean = std::round(ranks / std::max(count, 1.0));  // halves away from zero
  // The mean rank serves as an index into the list of steps, and the clamp keeps it inside that
  // list.
  const int i = int(std::clamp(mean, 0.0, double(steps.size() - 1)));
  return steps[size_t(i)];
}

store::Ref<LearnerEvidence> feedback(DifficultyFeedback answer, const AnsweredReading& reading,
                                     const QString& learningLanguage, store::Context& context, const QDateTime& now) {
  LearnerEvidence::Kind kind = LearnerEvidence::Kind::Supports;
  if (answer == DifficultyFeedback::Hard) {
    // An exploration was set above the estimate on purpose, so finding it hard marks a boundary
    // and takes nothing from the level's score. On an ordinary reading the same answer contradicts
    // the level.
    kind = reading.exploration ? LearnerEvidence::Kind::Boundary : LearnerEvidence::Kind::Contradicts;
  }
  const auto record = Observation{LearnerSkill::Reading,
                                  reading.language.value_or(learningLanguage),
                                  reading.level,
                                  kind,
                                  kAnswerWeight,
                                  QStringLiteral("user"),
                                  kUserPrefix + raw(answer),
                                  now,
                                  reading.readingID,
                                  reading.exploration}
                          .record();
  context.insert(record);
  context.save();
  return record;
}

std::optional<PendingAnswer> pendingDifficulty(const Evidence& evidence, store::Context& context,
                                               const QString& language) {
  const auto newest = std::find_if(evidence.begin(), evidence.end(),
                                   [](const auto& e) { return isAnswerProducer(e->producer); });
  // Without an earlier answer there is nothing to wait for. The search relies on `evidence` being
  // newest first.
  if (newest == evidence.end()) return std::nullopt;
  const LearnerEvidence& record = **newest;
  // Undoes the prefixing done in feedback(). A producer with the prefix but an unknown answer
  // gives no pending answer, and older answers are not tried.
  const auto answer = fromRaw<DifficultyFeedback>(record.producer.mid(kUserPrefix.size()));
  if (!answer) return std::nullopt;

  const QString key = LearnerLanguage::key(language);
  const auto followed = context.fetch(store::Fetch<StoredReading>()
                                          .where(&StoredReading::targetLevelRaw, store::Op::IsNotNull)
                                          .where(&StoredReading::addedAt, store::Op::Greater, record.observedAt)
                                          .matching([&key](const StoredReading& r) {
                                            // A reading stored without a language counts as
                                            // English.
                                            return LearnerLanguage::key(r.languageRaw.value_or(QStringLiteral("en"))) ==
                                                   key;
                                          }));
  // One later leveled reading uses the answer up, so each answer steers a single reading.
  if (!followed.empty()) return std::nullopt;
  return PendingAnswer{*answer, fromRaw(record.levelRaw, CEFRLevel::B1)};
}

std::optional<CEFRLevel> startLevel(const Defaults& defaults, const QString& language) {
  const auto text = defaults.value(DefaultsKeys::startLevel(languageKey(language)));
  if (!text) return std::nullopt;
  return fromRaw<CEFRLevel>(*text);
}

Target nextTarget(store::Context& context, const Defaults& defaults, const QString& language, const QDateTime& now) {
  const Evidence reading = evidence(context, language, LearnerSkill::Reading);
  const auto isRule = [](const auto& e) { return e->sourceRaw == QLatin1String("rule"); };

  // The start level holds until the first measured record exists. Difficulty answers alone do not
  // end it, since their source is "user".
  if (std::none_of(reading.begin(), reading.end(), isRule)) {
    if (const auto start = startLevel(defaults, language)) return {*start, false};
  }

  const CEFRLevel level = estimate(reading, now).level;

  if (const auto pending = pendingDifficulty(reading, context, language)) {
    // The answer moves the level of the reading it was given for, not the estimate. Right after an
    // exploration therefore keeps the higher level, and the result is again marked as exploring
    // because it lies above the estimate.
    CEFRLevel target = pending->level;
    switch (pending->answer) {
      case DifficultyFeedback::Easy: target = above(target).value_or(target); break;
      case DifficultyFeedback::Right: break;
      case DifficultyFeedback::Hard: target = below(target).value_or(target); break;
    }
    return {target, target > level};
  }

  // Three measured sections in a row that contradict the estimate step it down.
  int seen = 0;
  bool allContradict = true;
  for (const auto& e : reading) {
    if (!isRule(e)) continue;
    const auto kind = fromRaw<LearnerEvidence::Kind>(e->kindRaw);
    // Insufficient or unknown kinds neither count toward the three nor break the run.
    if (!kind || *kind == LearnerEvidence::Kind::Insufficient) continue;
    // The run has to be about the estimate itself, so a contradiction of another level breaks it
    // as a support would.
    if (*kind != LearnerEvidence::Kind::Contradicts || fromRaw(e->levelRaw, CEFRLevel::B1) != level) {
      allContradict = false;
    }
    if (++seen == 3) break;
  }
  // Fewer than three measured sections never step the level down. At the lowest level there is no
  // step to take, and control goes on to the exploration rule.
  if (seen == 3 && allContradict) {
    if (const auto lower = below(level)) return {*lower, false};
  }

  const qint64 leveled =
      context.count(store::Fetch<StoredReading>().where(&StoredReading::targetLevelRaw, store::Op::IsNotNull));
  // The count covers readings that already exist, so a remainder of 4 means the next one is the
  // fifth, tenth and so on. A failed query skips exploring, so its count decides nothing. The
  // count spans all languages.
  if (!context.lastQueryFailed() && leveled % kExplorationEvery == kExplorationEvery - 1) {
    if (const auto higher = above(level)) return {*higher, true};
  }
  return {level, false};
}

}  // namespace dravin::LearnerModel
