/*
 * Reads the translation and the wrong words from the server's reply, and refuses the reply when
 * either is faulty.
 */
#include "core/reading/SentenceBuild.h"

#include "core/reading/ReplyFields.h"

namespace dravin {

std::optional<SentenceBuild> SentenceBuild::fromJson(const QJsonDocument& document, QString& why) {
  JsonFields fields = replyFields(document);
  SentenceBuild build{fields.text("translation"), fields.textList("distractors")};
  if (!fields.report(&why)) return std::nullopt;
  return build;
}

}  // namespace dravin
