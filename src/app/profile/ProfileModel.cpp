/*
 * Turns the stored learning records into the profile's figures and texts, and into the input a
 * persona story is written from. The caller can fetch the records once and pass the same set to
 * overview(), input() and counts(), so that their results agree. Nothing is cached: each overview
 * works everything out again from the records, the story store and the clock it was given. The
 * static methods hold the rules for wording and drawing and depend on their arguments alone. The
 * model keeps references to its stores and settings, which must outlive it.
 */
#include "app/profile/ProfileModel.h"

#include <QCoreApplication>

#include <algorithm>

#include "core/language/LearnerLanguage.h"
#include "core/learner/FieldInterests.h"
#include "core/persona/PersonaStoryStore.h"
#include "core/persona/PersonaStoryWriter.h"
#include "core/review/ReviewStreak.h"
#include "platform/store/Context.h"

namespace dravin {

namespace {

// Looks texts up under the "ProfileView" context; translations are filed by that name, so renaming
// it would leave them unfound.
QString tr(const char* text) { return QCoreApplication::translate("ProfileView", text); }

bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace

// Fetches without any filter, so blank readings and answers are included and later steps must skip
// them. The values are matched by position and have to follow the order of the struct's members.
ProfileRecords ProfileRecords::fetch(store::Context& context) {
  return ProfileRecords{context.fetch<StoredReading>(), context.fetch<Word>(), context.fetch<StoredReflection>(),
                        context.fetch<LearnerEvidence>(), context.fetch<PracticeSession>()};
}

ProfileModel::ProfileModel(store::Context& context, const Defaults& defaults, const LearnerLanguage& languages,
                           const ReviewStreak& streak, PersonaStoryStore& stories, Now now, Calendar calendar)
    : context_(context),
      defaults_(defaults),
      languages_(languages),
      streak_(streak),
      stories_(stories),
      now_(std::move(now)),
      calendar_(std::move(calendar)) {}

ProfileRecords ProfileModel::records() const { return ProfileRecords::fetch(context_); }

ProfileModel::Overview ProfileModel::overview() const { return overview(records()); }

ProfileModel::Overview ProfileModel::overview(const ProfileRecords& r) const {
  // Read once and used throughout, so the portrait, the streak and the level all refer to the same
  // moment, even when midnight passes during the work.
  const QDateTime now = now_();
  Overview out;
  out.portrait = std::make_shared<const LearnerPortrait>(r.readings, r.words, r.reflections, r.evidence, r.practice,
                                                         now, calendar_);
  const LearnerPortrait::Persona persona = out.portrait->persona();
  const std::optional<PersonaStory> story = stories_.load();
  // The persona's summary steps in when there is no story, when it is empty, or when it only lacks
  // its line.
  out.headline = story && !story->isEmpty() && !story->line.isEmpty() ? story->line : persona.summary;
  out.hasNewChapter = PersonaStoryWriter::hasNewChapter(counts(r), story, languages_.definition().code(), now);
  out.streakDays = streak_.currentDays(now, calendar_);

  const LearnerPortrait::Activity all = out.portrait->activity();
  const LearnerPortrait::Activity month = out.portrait->activity(0);
  const double allTime = all.readingSeconds + all.practiceSeconds;
  const double monthTime = month.readingSeconds + month.practiceSeconds;
  out.tiles = {
      {duration(allTime), tr("Study time"), studyNote(monthTime, allTime), QStringLiteral("clock"), QColor(0x2F7A4F)},
      {QString::number(all.saved), tr("Items saved"), added(month.saved, all.saved), QStringLiteral("bookmark"),
       QColor(0x3168D8)},
      {QString::number(all.finished), tr("Finished"), added(month.finished, all.finished), QStringLiteral("trophy.fill"),
       QColor(0xF7B733)},
      {QString::number(all.days), tr("Days active"), added(month.days, all.days), QStringLiteral("flame.fill"),
       QColor(0xEF6C2E)},
  };

  // The level is measured for the capture language, in the form LearnerLanguage::serverCode()
  // gives, whereas the new chapter check above goes by the definition language. The two codes
  // aren't interchangeable.
  const QString evidenceLanguage = LearnerLanguage::serverCode(languages_.capture().code());
  out.measured = LearnerModel::measured(r.evidence, evidenceLanguage, now);
  out.overall = LearnerModel::overallStep(out.measured);
  out.caption = caption(languages_.capture().shortName(), out.measured);
  out.basis = basis(LearnerModel::skill(LearnerSkill::Reading, r.evidence, evidenceLanguage, now), r.evidence);
  return out;
}

PersonaStoryInput ProfileModel::input(const LearnerPortrait::Persona& persona, const ProfileRecords& r) const {
  return PersonaStoryInput::from(persona, r.readings, r.words, r.reflections, r.evidence, calendar_,
                                 FieldInterestsStore(defaults_).forPersona(languages_.definition().code(), now_()));
}

QString ProfileModel::duration(double seconds) { return LearnerPortrait::duration(seconds); }

// Applied ideas are tested first and hide the understood ones: with one applied and five
// understood the text speaks of the one put into practice. A count of one has its own sentence for
// the singular.
QString ProfileModel::nextStep(const LearnerPortrait::TopicKnowledge& topic) {
  const int applied = topic.applied();
  const int understood = topic.understood();
  if (applied >= 2) return tr("You've put %1 ideas from %2 into practice.").arg(applied).arg(topic.name);
  if (applied == 1) return tr("You've put 1 idea from %1 into practice.").arg(topic.name);
  if (understood >= 2) {
    return tr("You've explained %1 ideas in your own words. When Dravin asks “Have you applied this yet?” and you "
              "have, you reach Apply.")
        .arg(understood);
  }
  if (understood == 1) {
    return tr("You've explained 1 idea in your own words. When Dravin asks “Have you applied this yet?” and you "
              "have, you reach Apply.");
  }
  return tr("You're exploring. After a section, answer “Make it yours” in your own words to reach Understand.");
}

// Tests in the same order as nextStep(), so the stage and the advice agree: no idea applied and
// three understood gives Understand in both.
LearnerPortrait::Stage ProfileModel::stageOf(const LearnerPortrait::TopicKnowledge& topic) {
  if (topic.applied() >= 1) return LearnerPortrait::Stage::Apply;
  if (topic.understood() > 0) return LearnerPortrait::Stage::Understand;
  return LearnerPortrait::Stage::Explore;
}

// Finds the largest n with 19n - 4 <= width, which is n columns of 15 with gaps of 4 between them.
// A width of 300 gives 304 / 19 = 16, an exact fit, and 299 gives 15. Below 72 it stays at four
// columns, which are then wider than the space.
int ProfileModel::dayColumns(int width) { return std::max(4, (width + 4) / 19); }

// Starts from 0.3 so that a day with little activity still stands out from an empty one: 1 of 4
// gives 0.3 + 0.7 / 4 = 0.475, and 4 of 4 gives 1. `count` must not exceed `top`, or the result
// passes 1; a `top` of zero is treated as 1 to avoid dividing by it.
double ProfileModel::cellOpacity(int count, int top) {
  if (count <= 0) return 0;
  return 0.3 + 0.7 * static_cast<double>(count) / static_cast<double>(std::max(top, 1));
}

// Gives at least 1, also for an empty list, so the result can serve as the divisor in
// cellOpacity().
int ProfileModel::topCount(const std::vector<std::pair<QDateTime, int>>& days) {
  int top = 0;
  for (const auto& [day, count] : days) top = std::max(top, count);
  return top < 2 ? 1 : top;
}

// Compares rungs by their enum values, which must therefore rise one by one. At level value 2 with
// 0.4 toward the next, rungs up to 2 are full, rung 3 gets 0.4 and rung 4 nothing. Without a known
// progress the next rung stays empty.
double ProfileModel::ladderFill(CEFRLevel rung, CEFRLevel level, std::optional<double> towardNext) {
  const int r = static_cast<int>(rung);
  const int l = static_cast<int>(level);
  if (r <= l) return 1;
  if (r == l + 1 && towardNext) return std::clamp(*towardNext, 0.0, 1.0);
  return 0;
}

// Left out when the month makes up the whole total, as it would only repeat the number: 5 of 20
// gives "+5 this month", 20 of 20 gives nothing.
std::optional<QString> ProfileModel::added(qint64 month, qint64 total) {
  if (month < 1 || month >= total) return std::nullopt;
  return tr("+%1 this month").arg(month);
}

// Needs a full minute this month and some study time from before it. The comparisons are written
// negated so that a NaN also ends without a note.
std::optional<QString> ProfileModel::studyNote(double monthSeconds, double allSeconds) {
  if (!(monthSeconds >= 60) || !(monthSeconds < allSeconds)) return std::nullopt;
  return tr("+%1 this month").arg(duration(monthSeconds));
}

QString ProfileModel::caption(const QString& language, const LearnerModel::Measured& measured) {
  if (measured.size() > 1) return tr("%1 · %2 skills").arg(language).arg(measured.size());
  if (measured.size() == 1) return language + QStringLiteral(" · ") + name(measured.front().first);
  return language;
}

// The checks go from least to most certain, and the first that fits decides: no evidence, a level
// the learner reported, low confidence, then a measured level.
QString ProfileModel::basis(const SkillEstimate& reading, const LearnerModel::Evidence& evidence) {
  if (reading.evidenceCount == 0) {
    return tr("Not measured yet. Read a few sections and Dravin will find your level from how you read.");
  }
  if (reading.isSelfReported) return tr("From how the level felt to you. Your reading will confirm it.");
  static const QStringList skills{QStringLiteral("reading"), QStringLiteral("vocabulary"), QStringLiteral("writing"),
                                  QStringLiteral("listening"), QStringLiteral("speaking")};
  static const QStringList kinds{QStringLiteral("supports"), QStringLiteral("contradicts"), QStringLiteral("boundary")};
  // Counts observations across all five skills and the three listed kinds, not just those for
  // reading, so the number shown can differ from reading.evidenceCount.
  const qsizetype n = std::count_if(evidence.begin(), evidence.end(), [](const store::Ref<LearnerEvidence>& e) {
    return skills.contains(e->dimension) && kinds.contains(e->kindRaw);
  });
  if (reading.confidence == SkillEstimate::Confidence::Low) {
    return tr("Early estimate from %1 observations. A few more readings will sharpen it.").arg(n);
  }
  return tr("Measured from how you read, write and listen, across %1 observations.").arg(n);
}

// Puts formed axes first, in the order of persona.traits, then the unformed ones in their own
// order. With traits t1, t2 and axes A (t2), B (none), C (t1) the result is C, A, B. A trait that
// no axis carries adds nothing.
std::vector<LearnerPortrait::Axis> ProfileModel::orderedAxes(const LearnerPortrait::Persona& persona) {
  std::vector<LearnerPortrait::Axis> out;
  for (const LearnerPortrait::Trait& trait : persona.traits) {
    const auto formed = std::find_if(persona.axes.begin(), persona.axes.end(), [&](const LearnerPortrait::Axis& a) {
      return a.trait() && a.trait()->id == trait.id;
    });
    if (formed != persona.axes.end()) out.push_back(*formed);
  }
  for (const LearnerPortrait::Axis& axis : persona.axes) {
    if (!axis.trait()) out.push_back(axis);
  }
  return out;
}

// Titles and answers made only of spaces don't count, while every word does. overview() hands
// these numbers to the new chapter check, so a change in what counts here also changes what that
// check sees.
LearningThread::Fingerprint ProfileModel::counts(const ProfileRecords& r) {
  LearningThread::Fingerprint out;
  out.readings = std::count_if(r.readings.begin(), r.readings.end(), [](const auto& x) { return !isBlank(x->title); });
  out.words = static_cast<qint64>(r.words.size());
  out.answers = std::count_if(r.reflections.begin(), r.reflections.end(), [](const auto& x) { return !isBlank(x->answer); });
  return out;
}

}  // namespace dravin
