/*
 * Groups the learner's readings by topic and gives each group its saved words, reflections,
 * reading time and share of the whole. topics() first builds the groups and an index from reading
 * id to group; the passes over words, reflections and evidence go through that index, so a record
 * tied to no grouped reading is left out. Shares need the totals of all groups, and the sort has
 * to come last because both indexes hold positions in the vector. Stage and basis are worked out
 * from a group's own lists on demand.
 */
#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <algorithm>

#include "core/learner/LearnerPortrait.h"
#include "core/text/TextKey.h"

namespace dravin {
namespace {

// The context here has to match the one in the QT_TRANSLATE_NOOP marks below, or the lookup finds
// no translation and shows the source text.
QString tr(const char* text) { return QCoreApplication::translate("LearnerPortrait", text); }

// Shares become shares of time once the topics hold more than a minute of reading.
constexpr double kTimeShareSeconds = 60;

}  // namespace

int LearnerPortrait::TopicKnowledge::understood() const {
  return int(std::count_if(reflections.begin(), reflections.end(),
                           [](const auto& r) { return r->graspRaw == QStringLiteral("clear"); }));
}

int LearnerPortrait::TopicKnowledge::applied() const {
  return int(std::count_if(reflections.begin(), reflections.end(),
                           [](const auto& r) { return r->appliedRaw == QStringLiteral("yes"); }));
}

// The strongest proof wins: 2 applied and 5 clear reflections give "Applied 2 ideas", and readings
// are counted only when both numbers are zero.
QString LearnerPortrait::TopicKnowledge::basis() const {
  const int applied = this->applied();
  const int understood = this->understood();
  if (applied == 1) return tr(QT_TRANSLATE_NOOP("LearnerPortrait", "Applied 1 idea"));
  if (applied >= 2) return tr(QT_TRANSLATE_NOOP("LearnerPortrait", "Applied %1 ideas")).arg(applied);
  if (understood == 1) return tr(QT_TRANSLATE_NOOP("LearnerPortrait", "Explained 1 idea"));
  if (understood >= 2) return tr(QT_TRANSLATE_NOOP("LearnerPortrait", "Explained %1 ideas")).arg(understood);
  if (readings.size() == 1) return tr(QT_TRANSLATE_NOOP("LearnerPortrait", "1 reading"));
  return tr(QT_TRANSLATE_NOOP("LearnerPortrait", "%1 readings")).arg(readings.size());
}

LearnerPortrait::Stage LearnerPortrait::TopicKnowledge::stage() const {
  if (applied() > 0) return Stage::Apply;
  if (understood() > 0) return Stage::Understand;
  return Stage::Explore;
}

std::vector<LearnerPortrait::TopicKnowledge> LearnerPortrait::topics() const {
  std::vector<TopicKnowledge> topics;
  QHash<QString, size_t> byKey;
  QHash<QUuid, size_t> byReading;
  for (const auto& reading : readings_) {
    if (!reading->topicRaw) continue;
    const auto name = topicName(*reading->topicRaw);
    if (!name) continue;
    const QString key = foldedKey(*name);
    // Names that fold to the same key share one group, which shows the name from the first reading
    // seen.
    auto found = byKey.constFind(key);
    if (found == byKey.constEnd()) {
      // The size is taken before the push_back, so it is the position the new group gets.
      // Positions stay valid when the vector grows, where pointers would not.
      found = byKey.insert(key, topics.size());
      topics.push_back(TopicKnowledge{key, *name, {}, {}, {}, 0, 0, false});
    }
    byReading.insert(reading->id, *found);
    topics[*found].readings.push_back(reading);
  }
  if (topics.empty()) return topics;

  for (const auto& word : words_) {
    // Three captures of a word within one topic save it there once, while captures in two topics
    // put it in both.
    QSet<size_t> in;
    for (const auto& capture : word->captures.all()) {
      if (!capture->readingID) continue;
      const auto found = byReading.constFind(*capture->readingID);
      if (found == byReading.constEnd() || in.contains(*found)) continue;
      in.insert(*found);
      topics[*found].saved.push_back(word);
    }
  }
  for (const auto& reflection : reflections_) {
    if (!reflection->readingID) continue;
    const auto found = byReading.constFind(*reflection->readingID);
    if (found != byReading.constEnd()) topics[*found].reflections.push_back(reflection);
  }
  for (const LearnerEvidence* e : readingEvidence()) {
    if (!e->readingID) continue;
    const auto found = byReading.constFind(*e->readingID);
    if (found != byReading.constEnd()) topics[*found].seconds += e->dwellSeconds;
  }

  double seconds = 0;
  size_t readings = 0;
  for (const TopicKnowledge& t : topics) {
    seconds += t.seconds;
    readings += t.readings.size();
  }
  // One unit is chosen for all topics so that their shares can be compared. At exactly 60 seconds
  // readings still count, so 3 of 4 readings give 0.75; with 120 seconds in total, a topic with 30
  // gets 0.25.
  const bool byTime = seconds > kTimeShareSeconds;
  for (TopicKnowledge& t : topics) {
    t.shareIsTime = byTime;
    t.share = byTime ? t.seconds / seconds : double(t.readings.size()) / double(std::max<size_t>(readings, 1));
  }
  std::stable_sort(topics.begin(), topics.end(), [](const TopicKnowledge& a, const TopicKnowledge& b) {
    return a.share != b.share ? a.share > b.share : a.name < b.name;
  });
  return topics;
}

}  // namespace dravin
