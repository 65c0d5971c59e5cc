/*
 * Stores question-and-answer turns, finds the latest conversation on a reading or a lemma, and
 * deletes turns by either. Turns are separate rows tied together by conversationID and ordered by
 * askedAt, so a conversation is rebuilt from a fetch each time. Removal goes through the caller's
 * context, and no method here calls a save.
 */
#include "core/notebook/StoredAsk.h"

#include <algorithm>

#include "core/notebook/Identifier.h"
#include "platform/store/Context.h"

namespace dravin {

void StoredAsk::describe(store::Entity<StoredAsk>& e) {
  e.field(kIdentifierField, &StoredAsk::id)
      .field("askedAt", &StoredAsk::askedAt)
      .field("conversationID", &StoredAsk::conversationID)
      .field("readingID", &StoredAsk::readingID)
      .field("lemma", &StoredAsk::lemma)
      .field("focus", &StoredAsk::focus)
      .field("about", &StoredAsk::about)
      .field("sentence", &StoredAsk::sentence)
      .field("question", &StoredAsk::question)
      .field("answer", &StoredAsk::answer)
      .field("kind", &StoredAsk::kind)
      .field("terms", &StoredAsk::terms)
      .field("language", &StoredAsk::language)
      .field("target", &StoredAsk::target)
      .field("version", &StoredAsk::version)
      .field("needsPush", &StoredAsk::needsPush);
}

StoredAsk::StoredAsk() = default;

StoredAsk::StoredAsk(const QUuid& conversationID, const std::optional<QUuid>& readingID,
                     const std::optional<QString>& lemma, const QString& focus, const QString& about,
                     const std::optional<QString>& sentence, const QString& question, const QString& answer,
                     const std::optional<QString>& kind, const QStringList& terms, const QString& language,
                     const QString& target, const std::optional<QString>& version, const QDateTime& askedAt)
    : askedAt(askedAt),
      conversationID(conversationID),
      readingID(readingID),
      lemma(lemma),
      focus(focus),
      about(about),
      sentence(sentence),
      question(question),
      answer(answer),
      kind(kind),
      terms(terms),
      language(language),
      target(target),
      version(version) {}

// Returns the turns of the newest conversation, oldest first. A reading takes precedence: when
// both are given the lemma is ignored, and with neither the result is empty. Only turns under that
// reading or lemma are fetched, so turns of the same conversation filed elsewhere are left out.
std::vector<store::Ref<StoredAsk>> StoredAsk::lastConversation(const std::optional<QUuid>& readingID,
                                                               const std::optional<QString>& lemma,
                                                               store::Context& context) {
  store::Fetch<StoredAsk> fetch;
  if (readingID) {
    fetch.where(&StoredAsk::readingID, store::Op::Equal, identifierValue(*readingID));
  } else if (lemma) {
    fetch.where(&StoredAsk::lemma, store::Op::Equal, *lemma);
  } else {
    return {};
  }
  const auto turns = context.fetch(fetch);
  if (turns.empty()) return {};
  store::Ref<StoredAsk> newest = turns.front();
  for (const auto& turn : turns) {
    // The strict comparison keeps the turn fetched first when two times are equal.
    if (newest->askedAt < turn->askedAt) newest = turn;
  }
  std::vector<store::Ref<StoredAsk>> out;
  std::copy_if(turns.begin(), turns.end(), std::back_inserter(out),
               [&](const auto& turn) { return turn->conversationID == newest->conversationID; });
  // Stable, so turns with equal times keep the order of the fetch.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->askedAt < b->askedAt; });
  return out;
}

void StoredAsk::removeAll(const QUuid& readingID, store::Context& context) {
  for (const auto& turn :
       context.fetch(store::Fetch<StoredAsk>().where(&StoredAsk::readingID, store::Op::Equal,
                                                     identifierValue(readingID)))) {
    context.remove(turn);
  }
}

void StoredAsk::removeAll(const QSet<QString>& lemmas, store::Context& context) {
  if (lemmas.isEmpty()) return;
  // The null filter ensures that the lemma dereferenced below holds a value; the set itself is
  // matched in memory.
  for (const auto& turn : context.fetch(store::Fetch<StoredAsk>().where(&StoredAsk::lemma, store::Op::IsNotNull))) {
    // Turns with another focus stay even if their lemma is listed, and lemmas must match exactly,
    // letter case included.
    if (turn->focus == QLatin1String("word") && lemmas.contains(*turn->lemma)) context.remove(turn);
  }
}

}  // namespace dravin
