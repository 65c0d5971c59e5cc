#include "core/reading/SentenceBuild.h"

#include "core/notebook/JsonFields.h"

namespace dravin {

std::optional<SentenceBuild> SentenceBuild::fromJson(const QJsonDocument& document, QString& why) {
  if (!document.isObject()) {
    why = QStringLiteral("the reply is not an object");
    return std::nullopt;
  }
  JsonFields fields(document.object());
  SentenceBuild build{fields.text("translation"), fields.textList("distractors")};
  if (!fields.ok()) {
    why = fields.error();
    return std::nullopt;
  }
  return build;
}

}  // namespace dravin
