/*
 * Stores persona chapters as a JSON list in the defaults, next to a separate copy of the current
 * story. Operations that change chapters load the list through `chapters`, edit that copy and hand
 * it to `write`, which sorts, trims and stores it. Loading comes first for a second reason: `read`
 * sets aside entries that do not parse, and the list written afterwards no longer holds them. The
 * change signals are not emitted by these operations themselves but follow from what Defaults
 * reports.
 */
#include "core/persona/PersonaStoryStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>

#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/logging/Log.h"

namespace dravin {

// Passes on a change that Defaults reports under either key, whichever code made it. `defaults` is
// kept by reference and must outlive this object; with `this` as context, the connection ends when
// the store is destroyed.
PersonaStoryStore::PersonaStoryStore(Defaults& defaults, QObject* parent) : QObject(parent), defaults_(defaults) {
  connect(&defaults_, &Defaults::changed, this, [this](const QString& key) {
    if (key == DefaultsKeys::personaStory.name) emit storyChanged();
    if (key == DefaultsKeys::personaChapters.name) emit chaptersChanged();
  });
}

std::optional<PersonaStory> PersonaStoryStore::load() const {
  const std::optional<QByteArray> bytes = defaults_.stored(DefaultsKeys::personaStory);
  if (!bytes) return std::nullopt;
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(*bytes, &parseError);
  // Starts as the parser's message and is handed to `fromJson` to fill in when the JSON itself
  // parses. A document that is not an object arrives there as an empty object.
  QString why = parseError.errorString();
  std::optional<PersonaStory> story;
  if (parseError.error == QJsonParseError::NoError) story = PersonaStory::fromJson(document.object(), &why);
  if (!story) qCWarning(lcApp).noquote() << "persona story: the stored story does not read:" << why;
  return story;
}

PersonaStoryStore::Read PersonaStoryStore::read() {
  Read out;
  const std::optional<QByteArray> bytes = defaults_.stored(DefaultsKeys::personaChapters);
  if (!bytes) return out;
  // Set before parsing, so that a damaged value still counts as stored and `chapters` does not
  // replace it with a list made from the lone story.
  out.stored = true;
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(*bytes, &parseError);
  if (parseError.error != QJsonParseError::NoError || !document.isArray()) {
    // There are no single entries to keep here, so the whole value is kept as one string.
    if (keepUnreadable({QJsonValue(QString::fromUtf8(*bytes))})) {
      qCWarning(lcApp).noquote() << "persona story: the stored chapters are not a list; kept aside";
    }
    return out;
  }
  QList<QJsonValue> unreadable;
  QStringList why;
  const QJsonArray array = document.array();
  for (qsizetype i = 0; i < array.size(); ++i) {
    QString fault;
    std::optional<PersonaChapter> chapter = PersonaChapter::fromJson(array.at(i), &fault);
    if (chapter) {
      out.chapters.append(std::move(*chapter));
      continue;
    }
    // The number is the position in the stored list, counted from 0 and including the unreadable
    // entries.
    why.append(QStringLiteral("chapter %1: %2").arg(i).arg(fault));
    unreadable.append(array.at(i));
  }
  // Logged once, when they are first kept aside, not at every read.
  if (!unreadable.isEmpty() && keepUnreadable(unreadable)) {
    qCWarning(lcApp).noquote() << "persona story: chapters that do not read are kept aside:" << why.join(QStringLiteral("; "));
  }
  return out;
}

bool PersonaStoryStore::keepUnreadable(const QList<QJsonValue>& entries) {
  // A JSON list of what did not read, each entry as it was stored (a whole
  // value that was not a list as its text); what is kept already stays.
  const std::optional<QByteArray> kept = defaults_.stored(DefaultsKeys::personaChaptersUnreadable);
  QJsonArray all = kept ? QJsonDocument::fromJson(*kept).array() : QJsonArray{};
  bool added = false;
  for (const QJsonValue& entry : entries) {
    // Makes repeated reads harmless: the first read of a bad entry adds it and returns true, later
    // ones find it and return false, so nothing is stored or logged again.
    if (all.contains(entry)) continue;
    all.append(entry);
    added = true;
  }
  if (added) defaults_.set(DefaultsKeys::personaChaptersUnreadable, QJsonDocument(all).toJson(QJsonDocument::Compact));
  return added;
}

QList<PersonaChapter> PersonaStoryStore::chapters() {
  Read stored = read();
  // Returned even when empty; the lone story is considered only when no value is stored.
  if (stored.stored) return stored.chapters;
  const std::optional<PersonaStory> story = load();
  if (!story) return {};
  // A story kept before chapters were: it becomes chapter 1 and goes up at
  // the next sync.
  const QList<PersonaChapter> first{PersonaChapter::of(*story, std::nullopt)};
  // The current story is what this chapter was made from, so it is not written again. From now on
  // a list is stored, and later calls return above.
  write(first, false);
  return first;
}

// Goes from the newest chapter backwards past empty stories, and the first one with content
// decides. If that one is in French and an older one in German, asking for German gives none: the
// search does not go on to older chapters.
std::optional<PersonaStory> PersonaStoryStore::previous(const QString& target) {
  const QList<PersonaChapter> list = chapters();
  for (auto it = list.crbegin(); it != list.crend(); ++it) {
    if (it->story.isEmpty()) continue;
    if (it->story.target == target) return it->story;
    return std::nullopt;
  }
  return std::nullopt;
}

// The order comes from `generatedAt`, not from the appending, so the story becomes the current one
// when no kept chapter is later. With equal times the stable sort leaves the new chapter last.
PersonaChapter PersonaStoryStore::save(const PersonaStory& story, const std::optional<QString>& version) {
  const PersonaChapter chapter = PersonaChapter::of(story, version);
  QList<PersonaChapter> list = chapters();
  list.append(chapter);
  write(list, true);
  return chapter;
}

QList<PersonaChapter> PersonaStoryStore::pending() {
  QList<PersonaChapter> out;
  for (const PersonaChapter& chapter : chapters()) {
    if (chapter.needsPush) out.append(chapter);
  }
  return out;
}

void PersonaStoryStore::markPushed(const QList<PersonaChapter>& pushed) {
  QList<PersonaChapter> list = chapters();
  bool changed = false;
  for (const PersonaChapter& up : pushed) {
    const auto kept = std::find_if(list.begin(), list.end(), [&](const PersonaChapter& c) { return c.id == up.id; });
    // The chapter may have left the list since the upload began, for instance through the limit on
    // kept chapters.
    if (kept == list.end()) continue;
    PersonaChapter asPushed = *kept;
    asPushed.needsPush = true;
    // A chapter that changed while the upload was running no longer equals its pushed copy. It
    // keeps its mark, so `pending` gives it again and the change is not lost.
    if (!kept->needsPush || asPushed != up) continue;
    kept->needsPush = false;
    changed = true;
  }
  // Nothing to clear leaves the stored list as it is (a list with entries
  // that did not read is not rewritten without them).
  if (changed) write(list, false);
}

void PersonaStoryStore::merge(const QList<PersonaChapter>& pulled) {
  // Nothing pulled means nothing to rewrite, so the stored values stay untouched.
  if (pulled.isEmpty()) return;
  QList<PersonaChapter> list = chapters();
  for (const PersonaChapter& chapter : pulled) {
    // Searches the growing list, so an id that comes twice in `pulled` meets its first copy here
    // and is not appended again.
    const auto kept = std::find_if(list.begin(), list.end(), [&](const PersonaChapter& c) { return c.id == chapter.id; });
    if (kept == list.end()) {
      list.append(chapter);
    } else if (!kept->needsPush) {
      *kept = chapter;
    }
  }
  write(list, true);
}

void PersonaStoryStore::write(const QList<PersonaChapter>& chapters, bool touchLatest) {
  QList<PersonaChapter> sorted = chapters;
  std::stable_sort(sorted.begin(), sorted.end(), [](const PersonaChapter& a, const PersonaChapter& b) {
    return a.story.generatedAt < b.story.generatedAt;
  });
  // The list is sorted oldest first, so the cut drops from the front: of 32 chapters, mid(2) keeps
  // the newest 30.
  if (sorted.size() > kKeptChapters) sorted = sorted.mid(sorted.size() - kKeptChapters);
  QJsonArray array;
  for (const PersonaChapter& chapter : sorted) array.append(chapter.toJson());
  defaults_.set(DefaultsKeys::personaChapters, QJsonDocument(array).toJson(QJsonDocument::Compact));
  // An empty list has no newest chapter, so the current story then stays as it is.
  if (touchLatest && !sorted.isEmpty()) {
    defaults_.set(DefaultsKeys::personaStory, QJsonDocument(sorted.last().story.toJson()).toJson(QJsonDocument::Compact));
  }
}

}  // namespace dravin
