/*
 * Builds the timeline from the stored records: finished readings, first readings in a field, save
 * milestones and rises in reading level. The first three are read off directly, while the rises
 * come from replaying each language's evidence in time order and keeping those the present
 * estimate still supports. All events are merged and sorted at the end. Event ids are made from
 * the content, such as a folded field key or a threshold, so the same records give the same ids on
 * each rebuild.
 */
#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <map>

#include "core/learner/EvidenceTally.h"
#include "core/learner/LearnerModel.h"
#include "core/learner/LearnerPortrait.h"
#include "core/language/LanguageNames.h"
#include "core/text/TextKey.h"

namespace dravin {
namespace {

QString tr(const char* text) { return QCoreApplication::translate("LearnerPortrait", text); }

// Must stay ascending, as the loop over it stops at the first threshold not reached.
constexpr std::array<int, 6> kMilestones{10, 50, 100, 250, 500, 1000};
// A level shows in the timeline once it rests on three records.
constexpr int kCountedEstimate = 3;

// Tries the code as a full identifier, then as a plain language, and falls back to the code
// itself.
QString languageName(const QString& code) {
  if (auto name = LanguageNames::ofIdentifier(code)) return *name;
  if (auto name = LanguageNames::ofLanguage(code)) return *name;
  return code;
}

}  // namespace

std::vector<LearnerPortrait::Event> LearnerPortrait::levelUps() const {
  std::map<QString, std::vector<const LearnerEvidence*>> groups;
  for (const auto& e : evidence_) {
    if (e->dimension != QLatin1String("reading") || LearnerModel::isRetired(*e)) continue;
    groups[LearnerModel::languageKey(e->language)].push_back(&*e);
  }
  const QString single = tr(QT_TRANSLATE_NOOP("LearnerPortrait", "Reading level up"));
  std::vector<Event> out;
  for (auto& [language, items] : groups) {
    // The title names the language only when evidence exists in more than one, even if the others
    // have no rise to show.
    const QString title =
        groups.size() <= 1 ? single
                           : tr(QT_TRANSLATE_NOOP("LearnerPortrait", "%1 reading level up")).arg(languageName(language));
    std::stable_sort(items.begin(), items.end(),
                     [](const auto* a, const auto* b) { return a->observedAt < b->observedAt; });

    // Replays the estimate as of each record over it and the ones before:
    // moving the reference time on ages every sum by the same factor, so
    // each record is added once.
    EvidenceTally replay;
    // Empty until enough records are kept, so the first counted level is a starting point and not
    // a rise.
    std::optional<CEFRLevel> previous;
    std::optional<QDateTime> at;
    std::map<CEFRLevel, QDateTime> reached;  // the last rise into each level
    for (const LearnerEvidence* e : items) {
      // Ages the sums to this record's time before adding it at full weight; adding first would
      // age the new record too. This relies on the sort above.
      if (at) replay.decay(EvidenceTally::decayFactor(*at, e->observedAt));
      at = e->observedAt;
      replay.add(*e, 1.0);
      if (replay.kept() < kCountedEstimate) continue;
      const CEFRLevel level = replay.level();
      // Levels of B1, B2, B1, B2 leave B2 with the date of the second rise, because a fall also
      // updates the previous level. A jump from A2 to B2 records B2 alone.
      if (previous && level > *previous) reached[level] = e->observedAt;
      previous = level;
    }
    if (reached.empty()) continue;

    // Weighs each record by its age at now, since the replay stopped at the last record's time.
    EvidenceTally current;
    for (const LearnerEvidence* e : items) current.add(*e, EvidenceTally::decayFactor(e->observedAt, now_));
    const CEFRLevel now = current.estimate().level;
    for (const auto& [level, date] : reached) {
      // Drops levels above the present one: after rises to B1 and B2 and a slide back to B1, only
      // B1 is listed.
      if (level > now) continue;
      out.push_back(Event{QStringLiteral("level:") + language + QLatin1Char(':') + raw(level), date, title, raw(level)});
    }
  }
  return out;
}

std::vector<LearnerPortrait::Event> LearnerPortrait::timeline() const {
  std::vector<Event> events;
  for (const auto& reading : readings_) {
    if (!reading->finishedAt) continue;
    events.push_back(Event{QStringLiteral("finished:") + reading->id.toString(QUuid::WithoutBraces).toUpper(),
                           *reading->finishedAt, tr(QT_TRANSLATE_NOOP("LearnerPortrait", "Finished a reading")),
                           reading->title});
  }

  // Sorts pointers, leaving the stored order alone. The earliest added reading of a field must
  // come first, as it supplies the event's date and spelling.
  std::vector<const StoredReading*> byAdded;
  for (const auto& reading : readings_) byAdded.push_back(&*reading);
  std::stable_sort(byAdded.begin(), byAdded.end(), [](const auto* a, const auto* b) { return a->addedAt < b->addedAt; });
  QSet<QString> fields;
  for (const StoredReading* reading : byAdded) {
    if (!reading->topicRaw) continue;
    const auto name = topicName(*reading->topicRaw);
    if (!name) continue;
    // Compares folded names, so spellings that differ only in case or accents count as one field.
    const QString key = foldedKey(*name);
    if (fields.contains(key)) continue;
    fields.insert(key);
    events.push_back(Event{QStringLiteral("field:") + key, reading->addedAt,
                           tr(QT_TRANSLATE_NOOP("LearnerPortrait", "Explored a new field")), *name});
  }

  std::vector<QDateTime> captured;
  for (const auto& word : words_) captured.push_back(word->firstCapturedAt);
  // In time order, the nth save sits at index n - 1: the milestone of 10 takes its date from
  // captured[9]. With 60 words the loop emits 10 and 50, then stops at 100.
  std::stable_sort(captured.begin(), captured.end());
  for (int threshold : kMilestones) {
    if (captured.size() < size_t(threshold)) break;
    events.push_back(Event{QStringLiteral("saved:") + QString::number(threshold), captured[size_t(threshold - 1)],
                           tr(QT_TRANSLATE_NOOP("LearnerPortrait", "Saved %1 words and phrases")).arg(threshold),
                           std::nullopt});
  }

  const std::vector<Event> rises = levelUps();
  events.insert(events.end(), rises.begin(), rises.end());
  // Newest first. The stable sort keeps events with equal dates in the order they were appended,
  // with level rises last.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.date > b.date; });
  return events;
}

}  // namespace dravin
