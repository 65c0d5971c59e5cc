#pragma once

#include <QJsonDocument>
#include <QString>
#include <QStringList>

#include <optional>

namespace dravin {

// The API server's answer to a follow-up question ("v1/ask").
struct AskReply {
  QString answer;
  std::optional<QString> kind;
  std::optional<QStringList> terms;
  std::optional<QString> version;

  // Needs a text "answer"; "kind" and "version" may be absent or null, and
  // "terms" an array of texts, absent or null. Anything else does not decode.
  static std::optional<AskReply> fromJson(const QJsonDocument& document, QString& why);
};

}  // namespace dravin
