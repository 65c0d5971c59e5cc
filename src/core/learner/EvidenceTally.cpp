/*
 * Keeps running sums of evidence per level and reads a level, a confidence and a step toward the
 * next level from them. add() takes the age factor that decayFactor() computes, decay() shrinks
 * the aged sums later, and level() and estimate() only read. The arrays are indexed by the numeric
 * value of CEFRLevel.
 */
#include "core/learner/EvidenceTally.h"

#include <algorithm>
#include <cmath>

namespace dravin {
namespace {

constexpr double kHalfLifeDays = 90;
constexpr double kContradictWeight = -1.5;

int index(CEFRLevel level) { return static_cast<int>(level); }

// Unknown stored levels count as B1.
CEFRLevel levelOf(const LearnerEvidence& record) { return fromRaw(record.levelRaw, CEFRLevel::B1); }

}  // namespace

double EvidenceTally::decayFactor(const QDateTime& observedAt, const QDateTime& now) {
  // An observation dated after now counts as 0 days old, so the factor never exceeds 1. At 90 days
  // it is 0.5, at 180 days 0.25.
  const double days = std::max(0.0, double(observedAt.msecsTo(now)) / 1000.0 / 86400.0);
  return std::exp2(-days / kHalfLifeDays);
}

void EvidenceTally::add(const LearnerEvidence& record, double decay) {
  const auto kind = fromRaw<LearnerEvidence::Kind>(record.kindRaw);
  if (!kind || *kind == LearnerEvidence::Kind::Insufficient) return;
  const int l = index(levelOf(record));
  const double w = record.weight;
  ++kept_;
  hasTally_[l] = true;
  // Every counted kind enters this sum, but only supports enter good_, so contradictions and
  // boundaries both pull the good/all ratio down.
  all_[l] += w * decay;
  const bool judged = record.sourceRaw != QLatin1String("user");
  if (judged) ++judged_;
  switch (*kind) {
    case LearnerEvidence::Kind::Supports:
      hasScore_[l] = true;
      score_[l] += w * decay;
      good_[l] += w * decay;
      raw_[l] += w;
      supportWeight_[l] += w;
      if (judged) ++judgedSupports_[l];
      break;
    case LearnerEvidence::Kind::Contradicts:
      hasScore_[l] = true;
      // A contradiction costs more than a support earns: one of each at weight 1 and no decay
      // leaves 1 - 1.5 = -0.5, and level() then passes this level over.
      score_[l] += kContradictWeight * w * decay;
      if (judged) ++judgedContradicts_[l];
      break;
    case LearnerEvidence::Kind::Boundary:
      boundaryWeight_[l] += w;
      if (judged) ++judgedBoundary_[l];
      break;
    case LearnerEvidence::Kind::Insufficient:
      break;
  }
}

void EvidenceTally::decay(double factor) {
  for (int l = 0; l < kLevels; ++l) {
    score_[l] *= factor;
    good_[l] *= factor;
    all_[l] *= factor;
  }
}

CEFRLevel EvidenceTally::level() const {
  // First pass asks for two undecayed supports; the second takes one.
  for (bool needRaw : {true, false}) {
    // Scanning from the top lets the highest level that qualifies win.
    for (int l = kLevels - 1; l >= 0; --l) {
      if (!hasScore_[l] || !(score_[l] > 0) || !hasTally_[l]) continue;
      double all = all_[l];
      if (needRaw) {
        if (!(all > 0) || !(raw_[l] >= 2)) continue;
      } else if (all <= 0.001) {
        all = 0.001;
      }
      // Boundaries can fail a level here although they leave its score alone: one support and one
      // boundary of equal weight and age give 0.5, two supports and one boundary give 0.67.
      if (good_[l] / all >= 0.6) return static_cast<CEFRLevel>(l);
    }
  }
  // The contradicted floor: below the lowest level that was scored at all.
  for (int l = 0; l < kLevels; ++l) {
    if (hasScore_[l]) return below(static_cast<CEFRLevel>(l)).value_or(static_cast<CEFRLevel>(l));
  }
  // Reached when no level was scored, for instance with boundary records alone.
  return CEFRLevel::B1;
}

SkillEstimate EvidenceTally::estimate() const {
  SkillEstimate out;
  out.evidenceCount = kept_;
  if (kept_ == 0) return out;
  const CEFRLevel level = this->level();
  const int e = index(level);
  const auto next = above(level);
  out.level = level;
  out.isSelfReported = judged_ == 0;

  // With four or fewer judged records the confidence keeps its default.
  if (judged_ > 4) {
    int agreeing = judgedSupports_[e];
    if (next) agreeing += judgedBoundary_[index(*next)];
    // A contradiction above the estimated level agrees with it, as does a boundary one level up.
    // With 15 judged records, 11 agreeing give 0.73 and High, 10 give 0.67 and Medium.
    for (int l = e + 1; l < kLevels; ++l) agreeing += judgedContradicts_[l];
    const bool high = double(agreeing) / double(judged_) >= 0.7 && judged_ >= 15;
    out.confidence = high ? SkillEstimate::Confidence::High : SkillEstimate::Confidence::Medium;
  }

  if (next) {
    const int n = index(*next);
    const double total = supportWeight_[n] + boundaryWeight_[n];
    if (total > 0) out.towardNext = supportWeight_[n] / total;
    const bool strong = hasTally_[e] && raw_[e] >= 4 && good_[e] / std::max(all_[e], 0.001) >= 0.8;
    // Step 1 means the level itself is not yet strong. A strong level gets 2, or 3 once supports
    // hold at least half of the support and boundary weight one level up.
    const int step = !strong ? 1 : (out.towardNext && *out.towardNext >= 0.5 ? 3 : 2);
    out.step = LevelStep{level, step};
  } else {
    out.step = LevelStep{level, std::nullopt};
  }
  return out;
}

}  // namespace dravin
