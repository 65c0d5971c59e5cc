/*
 * Carries question-and-answer turns between the local store and their backend rows. On the way up,
 * the constructor copies a stored turn with its long texts cut, and toJson writes the row. On the
 * way down, fromJsonPage reads each row through fromJson, and apply inserts a turn that is not yet
 * stored.
 */
#include "core/notebook/AskPayload.h"

#include "core/text/Graphemes.h"
#include "core/notebook/JsonFields.h"
#include "core/notebook/StoredAsk.h"
#include "core/notebook/SyncClock.h"
#include "platform/store/Context.h"

namespace dravin {
namespace {

// A default QJsonValue is null, so an absent value is written as null and its key stays in the
// row.
QJsonValue orNull(const std::optional<QString>& text) { return text ? QJsonValue(*text) : QJsonValue(); }

QJsonValue orNull(const std::optional<QUuid>& id) {
  return id ? QJsonValue(id->toString(QUuid::WithoutBraces)) : QJsonValue();
}

QString uuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces); }

}  // namespace

// Only the row is shortened: a question of 700 characters goes up as its first 600, and of 8 terms
// the first 5 go. updatedAt stays absent, since the backend sets it.
AskPayload::AskPayload(const StoredAsk& ask, const QUuid& userID)
    : id(ask.id),
      userID(userID),
      conversationID(ask.conversationID),
      readingID(ask.readingID),
      lemma(ask.lemma),
      focus(ask.focus),
      about(Graphemes::prefix(ask.about, kAboutLimit)),
      question(Graphemes::prefix(ask.question, kQuestionLimit)),
      answer(Graphemes::prefix(ask.answer, kAnswerLimit)),
      kind(ask.kind),
      terms(ask.terms.mid(0, kTermsLimit)),
      language(ask.language),
      target(ask.target),
      version(ask.version),
      askedAt(SyncClock::fractional(ask.askedAt)) {
  // Cut only when present, so that an absent sentence is still written as null and not as an empty
  // text.
  if (ask.sentence) sentence = Graphemes::prefix(*ask.sentence, kSentenceLimit);
}

// The keys are the ones fromJson reads, so a new field has to be added in both places.
QByteArray AskPayload::toJson() const {
  return orderedJsonObject({
      {"id", uuidText(id)},
      {"user_id", uuidText(userID)},
      {"conversation_id", uuidText(conversationID)},
      {"reading_id", orNull(readingID)},
      {"lemma", orNull(lemma)},
      {"focus", focus},
      {"about", about},
      {"sentence", orNull(sentence)},
      {"question", question},
      {"answer", answer},
      {"kind", orNull(kind)},
      {"terms", QJsonArray::fromStringList(terms)},
      {"language", language},
      {"target", target},
      {"version", orNull(version)},
      {"asked_at", askedAt},
  });
}

std::optional<AskPayload> AskPayload::fromJson(const QJsonValue& json, QString* error) {
  JsonFields fields(json);
  AskPayload row;
  row.id = fields.uuid("id");
  row.userID = fields.uuid("user_id");
  row.conversationID = fields.uuid("conversation_id");
  row.readingID = fields.optionalUuid("reading_id");
  row.lemma = fields.optionalText("lemma");
  row.focus = fields.text("focus");
  row.about = fields.text("about");
  row.sentence = fields.optionalText("sentence");
  row.question = fields.text("question");
  row.answer = fields.text("answer");
  row.kind = fields.optionalText("kind");
  row.terms = fields.textList("terms");
  row.language = fields.text("language");
  row.target = fields.text("target");
  row.version = fields.optionalText("version");
  row.askedAt = fields.text("asked_at");
  row.updatedAt = fields.optionalText("updated_at");
  // The reads above do not stop at a fault: they return defaults from then on. The row may be used
  // only after this check has passed.
  if (!fields.report(error)) return std::nullopt;
  return row;
}

QList<AskPayload> AskPayload::fromJsonPage(const QJsonArray& page, QStringList* errors) {
  QList<AskPayload> rows;
  rows.reserve(page.size());
  for (qsizetype i = 0; i < page.size(); ++i) {
    // A fresh reason for each row. Rows are numbered from 0 in the message, by their place in the
    // page.
    QString why;
    if (auto row = fromJson(page[i], &why)) {
      rows.append(std::move(*row));
    } else if (errors) {
      errors->append(QStringLiteral("ask_turns row %1: %2").arg(i).arg(why));
    }
  }
  return rows;
}

void AskPayload::apply(store::Context& context, const QSet<QUuid>& existing) const {
  // A stored turn wins over the pulled row and is left unchanged.
  if (existing.contains(id)) return;
  const auto at = SyncClock::date(askedAt);
  if (!at) return;
  auto turn = std::make_shared<StoredAsk>(conversationID, readingID, lemma, focus, about, sentence, question, answer,
                                          kind, terms, language, target, version, *at);
  // Keeps the row's id, by which a later pull can recognise the turn in `existing`.
  turn->id = id;
  // The turn came from the backend, so it does not need to be uploaded.
  turn->needsPush = false;
  context.insert(turn);
}

}  // namespace dravin
