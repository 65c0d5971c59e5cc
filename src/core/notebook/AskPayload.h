#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace dravin {

class StoredAsk;

namespace store {
class Context;
}

// The row of a question-and-answer turn in the backend table "ask_turns".
class AskPayload {
 public:
  QUuid id;
  QUuid userID;
  QUuid conversationID;
  std::optional<QUuid> readingID;
  std::optional<QString> lemma;
  QString focus;
  QString about;
  std::optional<QString> sentence;
  QString question;
  QString answer;
  std::optional<QString> kind;
  QStringList terms;
  QString language;
  QString target;
  std::optional<QString> version;
  QString askedAt;                   // a row timestamp
  std::optional<QString> updatedAt;  // set by the backend; read, never written

  AskPayload() = default;
  // The row of a turn for the signed-in account. The row bounds what is
  // uploaded (texts cut in characters, at most 5 terms); the turn itself
  // keeps everything.
  AskPayload(const StoredAsk& ask, const QUuid& userID);

  // A JSON object of every key but "updated_at", in row order, absent values as null.
  QByteArray toJson() const;
  // None, with the reason in `error`, when a required key is missing, null
  // or of the wrong type, or an optional key holds the wrong type.
  static std::optional<AskPayload> fromJson(const QJsonValue& json, QString* error = nullptr);
  // The readable rows of a page; each row that does not read is left out
  // (its reason appended to `errors`) and the others still count.
  static QList<AskPayload> fromJsonPage(const QJsonArray& page, QStringList* errors = nullptr);

  // Makes a local turn from a pulled row, unless a turn with its id is
  // already stored (`existing`) or its "asked_at" does not read. Does not save.
  void apply(store::Context& context, const QSet<QUuid>& existing) const;

  // Limits of the uploaded row, in characters and entries.
  static constexpr qsizetype kAboutLimit = 600;
  static constexpr qsizetype kSentenceLimit = 400;
  static constexpr qsizetype kQuestionLimit = 600;
  static constexpr qsizetype kAnswerLimit = 2400;
  static constexpr qsizetype kTermsLimit = 5;
};

}  // namespace dravin
