/*
 * Derives a learner persona from reading, saving, answering and timing habits. persona() builds
 * six axes, each from its own ratio. An axis stays Forming below its minimum number of items,
 * becomes Even when the ratio leans to neither side, and otherwise holds a Trait with a strength.
 * The strongest trait supplies the noun and picture of the persona, and the second strongest the
 * adjective. Texts are kept untranslated in constant tables and translated when an axis is built.
 */
#include "core/learner/LearnerPortrait.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>

#include "core/text/JoinedSentences.h"
#include "core/text/TextKey.h"

namespace dravin {
namespace {

// The context must equal the one named in the QT_TRANSLATE_NOOP marks, or the lookup misses the
// extracted texts and returns the source text.
QString tr(const char* text) { return QCoreApplication::translate("LearnerPortrait", text); }

// The texts of the traits of the first five axes.
struct TraitTexts {
  // The key that textsOf() searches for. The axis methods and kPeriods repeat these ids as
  // literals, so a renamed id must change in both places.
  const char* id;
  const char* value;
  const char* noun;
  const char* adjective;
  const char* symbol;
  const char* art;
  // The note of breadth.wide and the share line of time.night contain %1. Their axis methods fill
  // it in after formed() has translated the text.
  const char* note;
  const char* shareLine;
};

// The first entry doubles as the fallback of textsOf(), so moving it changes what an unknown id
// shows.
constexpr TraitTexts kTraits[] = {
    {"breadth.wide", QT_TRANSLATE_NOOP("LearnerPortrait", "Wide explorer"), QT_TRANSLATE_NOOP("LearnerPortrait", "Explorer"),
     QT_TRANSLATE_NOOP("LearnerPortrait", "Curious"), "safari", "V2PersonaExplorer",
     QT_TRANSLATE_NOOP("LearnerPortrait", "You've read across %1 different fields."),
     QT_TRANSLATE_NOOP("LearnerPortrait", "Wanders across many fields")},
    {"breadth.deep", QT_TRANSLATE_NOOP("LearnerPortrait", "Deep diver"), QT_TRANSLATE_NOOP("LearnerPortrait", "Deep Diver"),
     QT_TRANSLATE_NOOP("LearnerPortrait", "Focused"), "scope", "V2PersonaDeepDiver",
     QT_TRANSLATE_NOOP("LearnerPortrait", "You keep going deeper into a few fields."),
     QT_TRANSLATE_NOOP("LearnerPortrait", "Goes deep into a few fields")},
    {"reflect.often", QT_TRANSLATE_NOOP("LearnerPortrait", "Reflective"), QT_TRANSLATE_NOOP("LearnerPortrait", "Thinker"),
     QT_TRANSLATE_NOOP("LearnerPortrait", "Reflective"), "text.bubble", "V2PersonaThinker",
     QT_TRANSLATE_NOOP("LearnerPortrait", "You stop to put what you learn into your own words."),
     QT_TRANSLATE_NOOP("LearnerPortrait", "Stops to put ideas into words")},
    {"collect.expressions", QT_TRANSLATE_NOOP("LearnerPortrait", "Expression hunter"),
     QT_TRANSLATE_NOOP("LearnerPortrait", "Phrase Collector"), QT_TRANSLATE_NOOP("LearnerPortrait", "Expressive"),
     "quote.bubble", "V2PersonaPhraseCollector",
     QT_TRANSLATE_NOOP("LearnerPortrait", "You save whole phrases, not just single words."),
     QT_TRANSLATE_NOOP("LearnerPortrait", "Saves whole phrases, not just words")},
    {"collect.words", QT_TRANSLATE_NOOP("LearnerPortrait", "Word collector"),
     QT_TRANSLATE_NOOP("LearnerPortrait", "Word Collector"), QT_TRANSLATE_NOOP("LearnerPortrait", "Precise"),
     "character.book.closed", "V2PersonaWordCollector",
     QT_TRANSLATE_NOOP("LearnerPortrait", "You mostly keep single words, the building blocks."),
     QT_TRANSLATE_NOOP("LearnerPortrait", "Collects words one by one")},
    {"finish.steady", QT_TRANSLATE_NOOP("LearnerPortrait", "Steady finisher"), QT_TRANSLATE_NOOP("LearnerPortrait", "Finisher"),
     QT_TRANSLATE_NOOP("LearnerPortrait", "Steady"), "checkmark.seal", "V2PersonaFinisher",
     QT_TRANSLATE_NOOP("LearnerPortrait", "You see what you start through to the end."),
     QT_TRANSLATE_NOOP("LearnerPortrait", "Sees things through to the end")},
    {"finish.sampler", QT_TRANSLATE_NOOP("LearnerPortrait", "Sampler"), QT_TRANSLATE_NOOP("LearnerPortrait", "Sampler"),
     QT_TRANSLATE_NOOP("LearnerPortrait", "Restless"), "square.stack", "V2PersonaSampler",
     QT_TRANSLATE_NOOP("LearnerPortrait", "You sample widely and keep what grabs you."),
     QT_TRANSLATE_NOOP("LearnerPortrait", "Samples widely, keeps the best bits")},
    {"time.morning", QT_TRANSLATE_NOOP("LearnerPortrait", "Morning learner"), QT_TRANSLATE_NOOP("LearnerPortrait", "Early Bird"),
     QT_TRANSLATE_NOOP("LearnerPortrait", "Early"), "sun.max", "V2PersonaEarlyBird",
     QT_TRANSLATE_NOOP("LearnerPortrait", "Most of your learning happens before noon."),
     QT_TRANSLATE_NOOP("LearnerPortrait", "Learns mostly before noon")},
    {"time.afternoon", QT_TRANSLATE_NOOP("LearnerPortrait", "Afternoon learner"),
     QT_TRANSLATE_NOOP("LearnerPortrait", "Midday Learner"), QT_TRANSLATE_NOOP("LearnerPortrait", "Midday"), "sun.min",
     "V2PersonaMiddayReader", QT_TRANSLATE_NOOP("LearnerPortrait", "You learn most in the afternoon."),
     QT_TRANSLATE_NOOP("LearnerPortrait", "Learns mostly in the afternoon")},
    {"time.evening", QT_TRANSLATE_NOOP("LearnerPortrait", "Evening learner"),
     QT_TRANSLATE_NOOP("LearnerPortrait", "Evening Learner"), QT_TRANSLATE_NOOP("LearnerPortrait", "Evening"), "moon",
     "V2PersonaEveningReader", QT_TRANSLATE_NOOP("LearnerPortrait", "Evenings are when you learn and save the most."),
     QT_TRANSLATE_NOOP("LearnerPortrait", "Learns mostly in the evening")},
    {"time.night", QT_TRANSLATE_NOOP("LearnerPortrait", "Night owl"), QT_TRANSLATE_NOOP("LearnerPortrait", "Night Owl"),
     QT_TRANSLATE_NOOP("LearnerPortrait", "Late-Night"), "moon.stars", "V2PersonaNightOwl",
     QT_TRANSLATE_NOOP("LearnerPortrait", "You do most of your learning late at night."),
     QT_TRANSLATE_NOOP("LearnerPortrait", "Learns mostly after %1")},
};

const TraitTexts& textsOf(const char* id) {
  for (const TraitTexts& t : kTraits) {
    if (qstrcmp(t.id, id) == 0) return t;
  }
  // An id missing from the table gets the texts and the id of the first trait instead of failing.
  return kTraits[0];
}

// The trait `id` formed on `axis` with this strength; notes and share lines
// that carry a value get it from the caller.
LearnerPortrait::Trait formed(const char* id, const LearnerPortrait::Axis& axis, const QString& fact, double strength) {
  const TraitTexts& t = textsOf(id);
  // The id is taken from the table, not from the argument. Symbol and art are names for the
  // program and stay untranslated.
  return LearnerPortrait::Trait{QString::fromLatin1(t.id), axis.title, tr(t.value),  fact,
                                tr(t.note),                tr(t.shareLine), QString::fromLatin1(t.symbol),
                                tr(t.noun),                tr(t.adjective), strength, QString::fromLatin1(t.art)};
}

// How strongly a lean shows: full past 1, from 0.3 up to 1 in between, 0.3 below 0.
double intensity(double lean) {
  // A lean of 0 means the ratio only just reached the trait's threshold, 1 that it went as far as
  // it can: 0.5 gives 0.65. The floor of 0.3 keeps a trait that barely formed from having no
  // strength at all.
  if (lean >= 1) return 1;
  if (lean >= 0) return 0.3 + 0.7 * lean;
  return 0.3;
}

// A side an axis can lean to: its trait, whether the ratio reached it, and
// how strongly it shows.
struct Side {
  const char* trait;
  // `strength` is computed even when this is false, so a side that was not reached can pass a
  // negative lean to intensity(). settle() ignores that value.
  bool reached;
  double strength;
};

// Forms the first side reached; with none the axis is even.
void settle(LearnerPortrait::Axis& axis, const QString& fact, std::initializer_list<Side> sides) {
  // The order matters only if two sides could be reached at once. The thresholds used here leave a
  // gap between opposite sides, and a ratio in that gap makes the axis Even.
  for (const Side& side : sides) {
    if (side.reached) {
      axis.state = formed(side.trait, axis, fact, side.strength);
      return;
    }
  }
  axis.state = LearnerPortrait::Axis::Even{fact};
}

struct AxisShape {
  const char* id;
  const char* title;
  const char* symbol;
  // The same number is written out in the hint text, so the two have to change together.
  int minimum;
  const char* hint;
};

constexpr AxisShape kBreadth{"breadth", QT_TRANSLATE_NOOP("LearnerPortrait", "How you explore"), "safari", 3,
                             QT_TRANSLATE_NOOP("LearnerPortrait", "Shows up after 3 readings. %1 so far.")};
constexpr AxisShape kReflect{"reflect", QT_TRANSLATE_NOOP("LearnerPortrait", "How you make it yours"), "text.bubble", 5,
                             QT_TRANSLATE_NOOP("LearnerPortrait", "Shows up after 5 finished sections. %1 so far.")};
constexpr AxisShape kCollect{"collect", QT_TRANSLATE_NOOP("LearnerPortrait", "What you collect"), "bookmark", 10,
                             QT_TRANSLATE_NOOP("LearnerPortrait", "Shows up after 10 saves. %1 so far.")};
constexpr AxisShape kFinish{"finish", QT_TRANSLATE_NOOP("LearnerPortrait", "How you finish"), "checkmark.seal", 3,
                            QT_TRANSLATE_NOOP("LearnerPortrait", "Shows up after 3 readings. %1 so far.")};
constexpr AxisShape kTime{"time", QT_TRANSLATE_NOOP("LearnerPortrait", "When you learn"), "clock", 10,
                          QT_TRANSLATE_NOOP("LearnerPortrait", "Shows up after 10 saves, sections or answers. %1 so far.")};
constexpr AxisShape kSource{"source", QT_TRANSLATE_NOOP("LearnerPortrait", "Where you learn from"), "books.vertical", 3,
                            QT_TRANSLATE_NOOP("LearnerPortrait", "Shows up after 3 readings. %1 so far.")};

// The axis with its texts, still forming with `have` items. Callers that
// reach the minimum replace state and gauge.
LearnerPortrait::Axis axisOf(const AxisShape& shape, int have) {
  // Starting as Forming lets an axis method return at once when it has too few items. The gauge
  // stays empty until a ratio can be computed.
  return LearnerPortrait::Axis{QString::fromLatin1(shape.id), tr(shape.title), QString::fromLatin1(shape.symbol),
                               LearnerPortrait::Axis::Forming{have, shape.minimum, tr(shape.hint).arg(have)},
                               std::nullopt};
}

LearnerPortrait::Axis::Scale scale(double value, const char* left, const char* right) {
  // Both labels must carry a translation mark at the call, because only marked literals are
  // extracted.
  return LearnerPortrait::Axis::Scale{value, tr(left), tr(right)};
}

struct Period {
  const char* id;
  int first;  // hours first..last, wrapping past midnight
  int last;
  // The shown hours give the end as a limit, not as the last hour inside: mornings hold the hours
  // 5 to 11 and read as 5 to 12.
  int shownFrom;
  int shownTo;
  const char* label;
};

// Night has to stay last, because timeAxis() recognizes it by position. The ids must match entries
// of kTraits.
constexpr std::array<Period, 4> kPeriods{{
    {"time.morning", 5, 11, 5, 12, QT_TRANSLATE_NOOP("LearnerPortrait", "Mornings")},
    {"time.afternoon", 12, 17, 12, 18, QT_TRANSLATE_NOOP("LearnerPortrait", "Afternoons")},
    {"time.evening", 18, 22, 18, 23, QT_TRANSLATE_NOOP("LearnerPortrait", "Evenings")},
    {"time.night", 23, 4, 23, 5, QT_TRANSLATE_NOOP("LearnerPortrait", "Nights")},
}};

size_t periodOf(int hour) {
  for (size_t i = 0; i < kPeriods.size(); ++i) {
    const Period& p = kPeriods[i];
    // A period whose first hour is greater than its last wraps past midnight, so either condition
    // is enough. Hour 2 lies in 23 to 4 because 2 <= 4. A period that does not wrap needs both
    // conditions.
    const bool inside = p.first <= p.last ? hour >= p.first && hour <= p.last : hour >= p.first || hour <= p.last;
    if (inside) return i;
  }
  // The four periods leave no hour of the day out, so this only completes the function. A gap made
  // in the table would count as night.
  return kPeriods.size() - 1;
}

constexpr LearnerPortrait::SourceKind kVideo{
    QT_TRANSLATE_NOOP("LearnerPortrait", "Video learner"),
    QT_TRANSLATE_NOOP("LearnerPortrait", "Videos are where most of your learning starts."),
    QT_TRANSLATE_NOOP("LearnerPortrait", "Learns mostly from videos"),
    "play.rectangle",
    QT_TRANSLATE_NOOP("LearnerPortrait", "Viewer"),
    QT_TRANSLATE_NOOP("LearnerPortrait", "Visual"),
    0.8,
    "V2PersonaViewer"};
constexpr LearnerPortrait::SourceKind kDocument{
    QT_TRANSLATE_NOOP("LearnerPortrait", "Document learner"),
    QT_TRANSLATE_NOOP("LearnerPortrait", "You bring your own books and files to learn from."),
    QT_TRANSLATE_NOOP("LearnerPortrait", "Brings their own books and files"),
    "doc.richtext",
    QT_TRANSLATE_NOOP("LearnerPortrait", "Bookworm"),
    QT_TRANSLATE_NOOP("LearnerPortrait", "Bookish"),
    0.8,
    "V2PersonaBookworm"};
constexpr LearnerPortrait::SourceKind kText{
    QT_TRANSLATE_NOOP("LearnerPortrait", "Text learner"),
    QT_TRANSLATE_NOOP("LearnerPortrait", "You paste in the texts you want to learn from."),
    QT_TRANSLATE_NOOP("LearnerPortrait", "Hand-picks what to learn from"),
    "doc.plaintext",
    QT_TRANSLATE_NOOP("LearnerPortrait", "Curator"),
    QT_TRANSLATE_NOOP("LearnerPortrait", "Practical"),
    0.8,
    "V2PersonaCurator"};
// The weight of 0.4 is half that of the other kinds, so learning mostly from articles seldom
// outranks a more telling habit. The strength of this trait cannot pass 0.4.
constexpr LearnerPortrait::SourceKind kArticle{
    QT_TRANSLATE_NOOP("LearnerPortrait", "Article learner"),
    QT_TRANSLATE_NOOP("LearnerPortrait", "Articles are where most of your learning starts."),
    QT_TRANSLATE_NOOP("LearnerPortrait", "Learns mostly from web articles"),
    "doc.text",
    QT_TRANSLATE_NOOP("LearnerPortrait", "Web Scholar"),
    QT_TRANSLATE_NOOP("LearnerPortrait", "Well-Informed"),
    0.4,
    "V2PersonaWebReader"};

// The share label and counted nouns of a reading kind.
struct KindNames {
  const char* kind;
  const char* label;
  const char* one;
  const char* many;
};
// The entry without a kind is the fallback and must stay last, since namesOf() returns the last
// element when nothing matches.
constexpr KindNames kKindNames[] = {
    {"video", QT_TRANSLATE_NOOP("LearnerPortrait", "Videos"), QT_TRANSLATE_NOOP("LearnerPortrait", "1 video"),
     QT_TRANSLATE_NOOP("LearnerPortrait", "%1 videos")},
    {"document", QT_TRANSLATE_NOOP("LearnerPortrait", "Files"), QT_TRANSLATE_NOOP("LearnerPortrait", "1 file"),
     QT_TRANSLATE_NOOP("LearnerPortrait", "%1 files")},
    {"text", QT_TRANSLATE_NOOP("LearnerPortrait", "Pasted texts"), QT_TRANSLATE_NOOP("LearnerPortrait", "1 pasted text"),
     QT_TRANSLATE_NOOP("LearnerPortrait", "%1 pasted texts")},
    {nullptr, QT_TRANSLATE_NOOP("LearnerPortrait", "Articles"), QT_TRANSLATE_NOOP("LearnerPortrait", "1 article"),
     QT_TRANSLATE_NOOP("LearnerPortrait", "%1 articles")},
};

const KindNames& namesOf(const QString& kind) {
  for (const KindNames& n : kKindNames) {
    if (n.kind && kind == QLatin1String(n.kind)) return n;
  }
  return kKindNames[std::size(kKindNames) - 1];
}

QString named(const QString& kind, int count) {
  const KindNames& n = namesOf(kind);
  // The singular text holds its number already and has no %1, so only the plural gets an argument.
  return count == 1 ? tr(n.one) : tr(n.many).arg(count);
}

}  // namespace

const LearnerPortrait::SourceKind& LearnerPortrait::sourceKind(const QString& kind) {
  if (kind == QLatin1String("video")) return kVideo;
  if (kind == QLatin1String("document")) return kDocument;
  if (kind == QLatin1String("text")) return kText;
  // Kinds not listed above count as articles, which matches the fallback of namesOf().
  return kArticle;
}

QString LearnerPortrait::duration(double seconds) {
  // Part minutes are cut off and negative input becomes 0. 3599 seconds give 59 minutes, and 7380
  // give 123, shown as 2h 3m.
  const qint64 minutes = qint64(std::max(0.0, seconds) / 60.0);
  // From 60 minutes on both parts are written, so an exact hour reads 1h 0m.
  if (minutes > 59) {
    return QCoreApplication::translate("LearnerPortrait", "%1h %2m").arg(minutes / 60).arg(minutes % 60);
  }
  return QCoreApplication::translate("LearnerPortrait", "%1m").arg(minutes);
}

// The lists are taken by value and moved into the members, so a caller that hands them over with
// std::move avoids copying them.
LearnerPortrait::LearnerPortrait(std::vector<store::Ref<StoredReading>> readings, std::vector<store::Ref<Word>> words,
                                 std::vector<store::Ref<StoredReflection>> reflections,
                                 std::vector<store::Ref<LearnerEvidence>> evidence,
                                 std::vector<store::Ref<PracticeSession>> practice, QDateTime now, Calendar calendar)
    : readings_(std::move(readings)),
      words_(std::move(words)),
      reflections_(std::move(reflections)),
      evidence_(std::move(evidence)),
      practice_(std::move(practice)),
      now_(std::move(now)),
      calendar_(std::move(calendar)) {}

std::vector<const LearnerEvidence*> LearnerPortrait::readingEvidence() const {
  std::vector<const LearnerEvidence*> out;
  for (const auto& e : evidence_) {
    // Both tests are needed: difficulty answers also belong to the reading dimension, but their
    // source is "user" and they measure no section. The pointers refer to records held by
    // evidence_ and must not outlive the portrait.
    if (e->dimension == QLatin1String("reading") && e->sourceRaw == QLatin1String("rule")) out.push_back(&*e);
  }
  return out;
}

// Each section read, save, answer and added reading gives one date of equal weight. The dates are
// grouped by type and not sorted, which is enough for counting hours.
std::vector<QDateTime> LearnerPortrait::activityDates() const {
  std::vector<QDateTime> out;
  for (const LearnerEvidence* e : readingEvidence()) out.push_back(e->observedAt);
  for (const auto& w : words_) out.push_back(w->firstCapturedAt);
  for (const auto& r : reflections_) out.push_back(r->createdAt);
  for (const auto& r : readings_) out.push_back(r->addedAt);
  return out;
}

// The hour as the locale writes a time of day; the hour itself, so that a
// day on which the clocks change still names it right.
QString LearnerPortrait::hour(int hour) const {
  // The hour must lie in 0 to 23, since QTime is invalid outside that range.
  return QLocale().toString(QTime(hour, 0), QLocale::ShortFormat);
}

LearnerPortrait::Persona LearnerPortrait::persona() const {
  Persona out;
  // The order here also breaks ties: the sort below is stable, so of two equally strong traits the
  // one from the earlier axis comes first.
  out.axes = {breadthAxis(), reflectAxis(), collectAxis(), finishAxis(), timeAxis(), sourceAxis()};
  for (const Axis& axis : out.axes) {
    // Forming and Even axes have no trait. They stay in `axes` but have no say in the name.
    if (const Trait* trait = axis.trait()) out.traits.push_back(*trait);
  }
  std::stable_sort(out.traits.begin(), out.traits.end(),
                   [](const Trait& a, const Trait& b) { return a.strength > b.strength; });
  // The code below reads the first trait, so the empty case has to return here.
  if (out.traits.empty()) {
    out.name = tr(QT_TRANSLATE_NOOP("LearnerPortrait", "A New Learner"));
    out.summary = tr(QT_TRANSLATE_NOOP("LearnerPortrait", "Learn a little with Dravin and your persona will take shape."));
    out.art = QStringLiteral("V2PersonaNewReader");
    return out;
  }
  const Trait& first = out.traits[0];
  if (out.traits.size() == 1) {
    out.name = tr(QT_TRANSLATE_NOOP("LearnerPortrait", "The %1")).arg(first.noun);
    out.summary = first.note;
  } else {
    const Trait& second = out.traits[1];
    // The adjective comes from the second trait and the noun from the first. With finish.steady at
    // 0.8 and time.night at 0.5 the name is "The Late-Night Finisher".
    out.name = tr(QT_TRANSLATE_NOOP("LearnerPortrait", "The %1 %2")).arg(second.adjective, first.noun);
    out.summary = joinedAsSentences({first.note, second.note});
  }
  out.art = first.art;
  return out;
}

LearnerPortrait::Axis LearnerPortrait::breadthAxis() const {
  int n = 0;
  QSet<QString> fields;
  for (const auto& r : readings_) {
    // A reading without a topic is left out of both counts, so it neither helps to reach the
    // minimum nor lowers the ratio.
    if (!r->topicRaw) continue;
    ++n;
    // Topics with the same folded key count as one field.
    fields.insert(foldedKey(*r->topicRaw));
  }
  Axis axis = axisOf(kBreadth, n);
  if (n < kBreadth.minimum) return axis;
  const int f = int(fields.size());
  // The ratio of fields to readings is 1 when each reading has a field of its own and nears 0 when
  // many readings share one.
  const double r = double(f) / n;
  const QString fact = tr(QT_TRANSLATE_NOOP("LearnerPortrait", "%1 readings across %2 fields")).arg(n).arg(f);
  axis.gauge = scale(std::clamp(r, 0.0, 1.0), QT_TRANSLATE_NOOP("LearnerPortrait", "A few fields"),
                     QT_TRANSLATE_NOOP("LearnerPortrait", "Many fields"));
  // With three readings only a single field gives a ratio this low, 1/3 = 0.33. The gauge is
  // already set and stays visible while the axis goes back to Forming.
  if (r <= 0.34 && n == 3) {
    // One field among three readings says little yet: wait for a fourth.
    axis.state = Axis::Forming{3, 4, tr(QT_TRANSLATE_NOOP("LearnerPortrait", "Shows up after 4 readings. %1 so far.")).arg(3)};
    return axis;
  }
  // Few readings damp the strength: wide reaches its full factor at 6 readings, deep at 8. Six
  // readings in five fields give r = 0.83, a lean of 0.58 and a strength of about 0.71. Four
  // readings in one field give 0.5 * 0.49, about 0.24.
  settle(axis, fact,
         {{"breadth.wide", r >= 0.6, std::min(n / 6.0, 1.0) * intensity((r - 0.6) / 0.4)},
          {"breadth.deep", r <= 0.34, std::min(n * 0.125, 1.0) * intensity((0.34 - r) / 0.34)}});
  // The number goes in only after settle() has formed the trait, and only for wide, because the
  // note of deep has no %1.
  if (Trait* wide = std::get_if<Trait>(&axis.state); wide && wide->id == QLatin1String("breadth.wide")) {
    wide->note = wide->note.arg(f);
  }
  return axis;
}

LearnerPortrait::Axis LearnerPortrait::reflectAxis() const {
  int s = 0;
  for (const LearnerEvidence* e : readingEvidence()) {
    // Only sections read to their end count. One left halfway adds nothing to the minimum or to
    // the ratio.
    if (e->reached >= 1.0) ++s;
  }
  Axis axis = axisOf(kReflect, s);
  if (s < kReflect.minimum) return axis;
  const int a = int(reflections_.size());
  // This can exceed 1 when there are more answers than finished sections, hence the cap on the
  // gauge. intensity() caps the strength in the same way.
  const double r = double(a) / s;
  const QString fact = tr(QT_TRANSLATE_NOOP("LearnerPortrait", "%1 answers in your own words, %2 sections read")).arg(a).arg(s);
  axis.gauge = scale(std::min(r, 1.0), QT_TRANSLATE_NOOP("LearnerPortrait", "Reads on"),
                     QT_TRANSLATE_NOOP("LearnerPortrait", "Puts it in own words"));
  // There is no opposite trait: a learner who rarely answers gets an Even axis. With 4 answers to
  // 10 sections r is 0.4, the lean 0.1 / 0.7 = 0.14, and the strength 0.4.
  settle(axis, fact, {{"reflect.often", r >= 0.3, std::min(s / 10.0, 1.0) * intensity((r - 0.3) / 0.7)}});
  return axis;
}

LearnerPortrait::Axis LearnerPortrait::collectAxis() const {
  const int w = int(words_.size());
  Axis axis = axisOf(kCollect, w);
  if (w < kCollect.minimum) return axis;
  const int p = int(std::count_if(words_.begin(), words_.end(), [](const auto& word) { return word->isMultiWord(); }));
  const double r = double(p) / w;
  const QString fact = tr(QT_TRANSLATE_NOOP("LearnerPortrait", "%1 of your %2 saves are phrases")).arg(p).arg(w);
  // The ratio is doubled, so the gauge is full once half of the saves are phrases.
  axis.gauge = scale(std::min(2 * r, 1.0), QT_TRANSLATE_NOOP("LearnerPortrait", "Single words"),
                     QT_TRANSLATE_NOOP("LearnerPortrait", "Whole phrases"));
  // Ten saves, the minimum, count half and twenty count in full.
  const double reliability = std::min(w / 20.0, 1.0);
  // The extra 0.4 holds the word side back, so that saving single words seldom decides the name.
  // At 20 saves, all phrases give a strength of 1, but no phrases at all give only 0.4.
  settle(axis, fact,
         {{"collect.expressions", r >= 0.35, reliability * intensity((r - 0.35) / 0.65)},
          {"collect.words", r <= 0.15, reliability * 0.4 * intensity((0.15 - r) / 0.15)}});
  return axis;
}

LearnerPortrait::Axis LearnerPortrait::finishAxis() const {
  const int n = int(readings_.size());
  Axis axis = axisOf(kFinish, n);
  if (n < kFinish.minimum) return axis;
  const int d = int(std::count_if(readings_.begin(), readings_.end(), [](const auto& r) { return r->isFinished(); }));
  const double r = double(d) / n;
  const QString fact = tr(QT_TRANSLATE_NOOP("LearnerPortrait", "Finished %1 of %2 readings")).arg(d).arg(n);
  axis.gauge = scale(r, QT_TRANSLATE_NOOP("LearnerPortrait", "Samples"), QT_TRANSLATE_NOOP("LearnerPortrait", "Finishes"));
  // Three readings, the minimum, count half and six count in full.
  const double reliability = std::min(n / 6.0, 1.0);
  // Three finished readings out of three give 0.5 * 1 = 0.5, and none finished out of six gives
  // sampler at 1. Ratios between 0.3 and 0.6 form no trait.
  settle(axis, fact,
         {{"finish.steady", r >= 0.6, reliability * intensity((r - 0.6) / 0.4)},
          {"finish.sampler", r <= 0.3, reliability * intensity((0.3 - r) / 0.3)}});
  return axis;
}

LearnerPortrait::Axis LearnerPortrait::timeAxis() const {
  const std::vector<QDateTime> dates = activityDates();
  const int h = int(dates.size());
  Axis axis = axisOf(kTime, h);
  if (h < kTime.minimum) return axis;
  std::array<int, kPeriods.size()> counts{};
  const QTimeZone& zone = calendar_.timeZone();
  // The dates are moved into the calendar's time zone before the hour is read, since the same
  // moment can fall into different periods in different zones.
  for (const QDateTime& date : dates) ++counts[periodOf(date.toTimeZone(zone).time().hour())];
  std::vector<Axis::Share> shares;
  size_t top = 0;
  for (size_t i = 0; i < kPeriods.size(); ++i) {
    shares.push_back(Axis::Share{QString::fromLatin1(kPeriods[i].id), tr(kPeriods[i].label), double(counts[i]) / h});
    // The shares keep the order of the day, so the top period is tracked by index instead of by
    // sorting.
    if (counts[i] > counts[top]) top = i;  // a tie keeps the earlier period
  }
  axis.gauge = shares;
  const double r = double(counts[top]) / h;
  const Period& period = kPeriods[top];
  // The first arg() fills %1 and the second call fills %2 and %3 together. The percent sign after
  // %1 is plain text and remains.
  const QString fact = tr(QT_TRANSLATE_NOOP("LearnerPortrait", "%1% of your activity is between %2 and %3"))
                           .arg(qint64(std::round(r * 100)))
                           .arg(hour(period.shownFrom), hour(period.shownTo));
  // An even spread gives each of the four periods 0.25, so 0.45 asks for a clear lead. With 12 of
  // 20 dates in one period r is 0.6, the lean 0.15 / 0.55 = 0.27, and the strength about 0.49.
  if (r >= 0.45) {
    Trait trait = formed(period.id, axis, fact, std::min(h / 20.0, 1.0) * intensity((r - 0.45) / 0.55));
    // Only the share line of night has a %1. It receives the hour at which night begins, which
    // must agree with the entry in kPeriods.
    if (top == kPeriods.size() - 1) trait.shareLine = trait.shareLine.arg(hour(23));
    axis.state = trait;
  } else {
    axis.state = Axis::Even{fact};
  }
  return axis;
}

LearnerPortrait::Axis LearnerPortrait::sourceAxis() const {
  const int n = int(readings_.size());
  Axis axis = axisOf(kSource, n);
  if (n < kSource.minimum) return axis;
  QHash<QString, int> byKind;
  for (const auto& r : readings_) ++byKind[r->kindRaw];
  std::vector<std::pair<QString, int>> kinds;
  for (auto it = byKind.cbegin(); it != byKind.cend(); ++it) kinds.emplace_back(it.key(), it.value());
  // A QHash has no fixed order, so the kinds are sorted by count and equal counts by name. Without
  // the second rule the leading kind and the order of the fact could differ between runs on the
  // same data.
  std::sort(kinds.begin(), kinds.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  std::vector<Axis::Share> shares;
  QStringList nouns;
  for (const auto& [kind, count] : kinds) {
    shares.push_back(Axis::Share{kind, tr(namesOf(kind).label), double(count) / n});
    nouns.append(named(kind, count));
  }
  axis.gauge = shares;
  const QString fact = QLocale().createSeparatedList(nouns);
  // At least three readings exist at this point, so there is a first kind, and the sort has made
  // it the most frequent.
  const double r = double(kinds.front().second) / n;
  // At exactly one half two kinds can tie, and the alphabetically first one then forms the trait.
  if (r >= 0.5) {
    const QString& kind = kinds.front().first;
    const SourceKind& texts = sourceKind(kind);
    // The trait is filled in here instead of by formed(), because its id is built from the stored
    // kind and its texts come from sourceKind(). Four videos out of six give r = 0.67, a lean of
    // 0.33, an intensity of 0.53 and, times 0.8, a strength of about 0.43. The same share of
    // articles gives about 0.21.
    axis.state = Trait{QStringLiteral("source.") + kind,
                       axis.title,
                       tr(texts.value),
                       fact,
                       tr(texts.note),
                       tr(texts.shareLine),
                       QString::fromLatin1(texts.symbol),
                       tr(texts.noun),
                       tr(texts.adjective),
                       std::min(n / 6.0, 1.0) * texts.weight * intensity((r - 0.5) * 2),
                       QString::fromLatin1(texts.art)};
  } else {
    axis.state = Axis::Even{fact};
  }
  return axis;
}

std::optional<LearnerPortrait::Stage> LearnerPortrait::stageFromRaw(int raw) {
  // The range is checked before the cast so that a number outside it gives no stage instead of an
  // invalid enum value. A new stage needs a higher limit here.
  if (raw < 0 || raw > 2) return std::nullopt;
  return static_cast<Stage>(raw);
}

QString LearnerPortrait::name(Stage stage) {
  switch (stage) {
    case Stage::Explore: return tr(QT_TRANSLATE_NOOP("LearnerPortrait", "Explore"));
    case Stage::Understand: return tr(QT_TRANSLATE_NOOP("LearnerPortrait", "Understand"));
    case Stage::Apply: return tr(QT_TRANSLATE_NOOP("LearnerPortrait", "Apply"));
  }
  // Reached only by a value that is none of the listed stages, which then has an empty name.
  return {};
}

}  // namespace dravin
