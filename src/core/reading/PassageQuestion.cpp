/*
 * Reads all three texts first and asks the shared field reader for its verdict once, before the
 * question is handed out.
 */
#include "core/reading/PassageQuestion.h"

#include "core/reading/ReplyFields.h"

namespace dravin {

std::optional<PassageQuestion> PassageQuestion::fromJson(const QJsonDocument& document, QString& why) {
  JsonFields fields = replyFields(document);
  PassageQuestion question{fields.text("question"), fields.text("questionGloss"), fields.text("starter")};
  if (!fields.report(&why)) return std::nullopt;
  return question;
}

}  // namespace dravin
