/*
 * Finds the level steps that rose since they were last shown and remembers the new ones. check()
 * measures the language's evidence, reads the stored marks and passes both to compare(), which
 * decides without writing anything; check() then stores the moved marks and reports each rise.
 * Because the marks move with the rises, a second check on the same estimates finds nothing new.
 * Both methods build their keys with markKey(), which is how a mark in the result finds its way
 * back to its defaults entry.
 */
#include "core/learner/LevelUp.h"

#include <QVariantMap>

#include "core/account/Analytics.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/store/Context.h"

namespace dravin {
namespace {

const QString kOverall = QStringLiteral("overall");

// A rise of `current` over the mark, and whether the mark must be written.
struct MarkStep {
  // Empty when the mark is missing or cannot be read as a step.
  std::optional<LevelStep> shown;
  bool write = false;
  bool rose = false;
};

// Without a readable mark the current step is written but is no rise, so a first measurement is
// not announced. A higher rank is written and is a rise. An equal or lower one does neither: with
// the mark at B1.3 and the learner now at B1.1, the mark stays at B1.3.
MarkStep against(const LevelUp::Marks& marks, const QString& key, const LevelStep& current) {
  MarkStep out;
  out.shown = LevelStep::fromLabel(marks.value(key));
  if (!out.shown) {
    out.write = true;
  } else if (current.rank() > out.shown->rank()) {
    out.write = true;
    out.rose = true;
  }
  return out;
}

}  // namespace

QString LevelUp::Rise::id() const { return skill ? raw(*skill) : kOverall; }

// compare() and check() pass a language that has already been through languageKey(), so applying
// it again must leave the key unchanged, or stored marks would not be found.
DefaultsKey<std::optional<QString>> LevelUp::markKey(const QString& language,
                                                    const std::optional<LearnerSkill>& skill) {
  return DefaultsKeys::levelMark(LearnerModel::languageKey(language) + QLatin1Char('.') + (skill ? raw(*skill) : kOverall));
}

LevelUp::Comparison LevelUp::compare(const LearnerModel::Measured& measured, const Marks& marks,
                                     const QString& language) {
  Comparison out;
  const QString key = LearnerModel::languageKey(language);
  // The skill rises wait in two lists because the overall rise goes before them, yet depends on
  // whether there are any.
  std::vector<Rise> crossed;
  std::vector<Rise> within;
  for (const auto& [skill, estimate] : measured) {
    const QString mark = markKey(key, skill).name;
    const MarkStep step = against(marks, mark, estimate.step);
    if (step.write) out.marks.insert(mark, estimate.step.label());
    if (!step.rose) continue;
    // B1.3 to B2.1 crosses into another level, while B1.1 to B1.3 stays within one.
    Rise rise{skill, *step.shown, estimate.step, estimate.evidenceCount, 1, key};
    (rise.from.level != rise.to.level ? crossed : within).push_back(rise);
  }
  if (const auto overall = LearnerModel::overallStep(measured)) {
    const QString mark = markKey(key, std::nullopt).name;
    const MarkStep step = against(marks, mark, *overall);
    // The overall mark moves even when its rise is not reported for lack of a rising skill, so
    // that rise is not announced by a later check either.
    if (step.write) out.marks.insert(mark, overall->label());
    if (step.rose && !(crossed.empty() && within.empty())) {
      const auto skills = LearnerModel::overallSkills(measured);
      int observations = 0;
      for (const auto& entry : skills) observations += entry.second.evidenceCount;
      out.rises.push_back(Rise{std::nullopt, *step.shown, *overall, observations, int(skills.size()), key});
    }
  }
  out.rises.insert(out.rises.end(), crossed.begin(), crossed.end());
  out.rises.insert(out.rises.end(), within.begin(), within.end());
  return out;
}

LevelUp::LevelUp(store::Context& context, Defaults& defaults, Analytics& analytics)
    : context_(context), defaults_(defaults), analytics_(analytics) {}

std::vector<LevelUp::Rise> LevelUp::check(Trigger trigger, const QString& language, const QDateTime& now) {
  const QString key = LearnerModel::languageKey(language);
  const auto evidence = context_.fetch(store::Fetch<LearnerEvidence>().matching(
      [&key](const LearnerEvidence& e) { return LearnerModel::hasLanguage(e, key); }));
  const auto measured = LearnerModel::measured(evidence, key, now);

  // The overall key and one for each skill, whether measured or not; the same list serves to read
  // the marks and to write them.
  std::vector<DefaultsKey<std::optional<QString>>> keys{markKey(key, std::nullopt)};
  for (LearnerSkill skill : allCases<LearnerSkill>()) keys.push_back(markKey(key, skill));
  Marks marks;
  for (const auto& mark : keys) {
    if (const auto label = defaults_.value(mark)) marks.insert(mark.name, *label);
  }

  Comparison comparison = compare(measured, marks, key);
  for (const auto& mark : keys) {
    // Only marks that are new or moved up are written; the others keep their stored label.
    if (comparison.marks.contains(mark.name)) defaults_.set(mark, comparison.marks.value(mark.name));
  }
  for (const Rise& rise : comparison.rises) {
    analytics_.capture(QStringLiteral("level_up_shown"), QVariantMap{
                                                             {QStringLiteral("skill"), rise.id()},
                                                             {QStringLiteral("from"), rise.from.label()},
                                                             {QStringLiteral("to"), rise.to.label()},
                                                             {QStringLiteral("language"), rise.language},
                                                             {QStringLiteral("trigger"), raw(trigger)},
                                                         });
  }
  return comparison.rises;
}

}  // namespace dravin
