#include "core/reading/PassageQuestion.h"

#include "core/notebook/JsonFields.h"

namespace dravin {

std::optional<PassageQuestion> PassageQuestion::fromJson(const QJsonDocument& document, QString& why) {
  if (!document.isObject()) {
    why = QStringLiteral("the reply is not an object");
    return std::nullopt;
  }
  JsonFields fields(document.object());
  PassageQuestion question{fields.text("question"), fields.text("questionGloss"), fields.text("starter")};
  if (!fields.ok()) {
    why = fields.error();
    return std::nullopt;
  }
  return question;
}

}  // namespace dravin
