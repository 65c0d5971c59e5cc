#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

#include "platform/store/Entity.h"
#include "platform/store/Record.h"

namespace dravin {

namespace store {
class Context;
}

// One question the learner asked about a saved word or a passage of a
// reading, with the answer. The turns of one conversation share
// `conversationID`. Apart from `needsPush`, a turn never changes.
class StoredAsk : public store::Record {
 public:
  static constexpr const char* kEntityName = "StoredAsk";
  static void describe(store::Entity<StoredAsk>& e);

  StoredAsk();
  // A new turn with a new id, to be uploaded.
  StoredAsk(const QUuid& conversationID, const std::optional<QUuid>& readingID, const std::optional<QString>& lemma,
            const QString& focus, const QString& about, const std::optional<QString>& sentence,
            const QString& question, const QString& answer, const std::optional<QString>& kind,
            const QStringList& terms, const QString& language, const QString& target,
            const std::optional<QString>& version, const QDateTime& askedAt);

  // Stored fields, in schema order.
  QUuid id = QUuid::createUuid();  // column "uuid"; also the id of its row
  QDateTime askedAt = QDateTime::currentDateTimeUtc();
  QUuid conversationID = QUuid::createUuid();
  std::optional<QUuid> readingID;     // the reading asked about; none for a word
  std::optional<QString> lemma;       // the word asked about; none for a passage
  QString focus = QStringLiteral("passage");  // "word" or "passage"
  QString about;
  std::optional<QString> sentence;
  QString question;
  QString answer;
  std::optional<QString> kind;
  QStringList terms;
  QString language = QStringLiteral("en");
  QString target = QStringLiteral("en");
  std::optional<QString> version;
  bool needsPush = true;

  // The turns of the latest conversation about a reading (when given; the
  // lemma is then ignored) or about a word, oldest first. Empty without
  // either, without touching the store.
  static std::vector<store::Ref<StoredAsk>> lastConversation(const std::optional<QUuid>& readingID,
                                                             const std::optional<QString>& lemma,
                                                             store::Context& context);
  // Deletes every turn about the reading, whatever its focus.
  static void removeAll(const QUuid& readingID, store::Context& context);
  // Deletes the word turns (focus "word") whose lemma is in the set, exactly.
  static void removeAll(const QSet<QString>& lemmas, store::Context& context);
};

}  // namespace dravin
