#pragma once

#include <QJsonDocument>
#include <QString>

#include <optional>

namespace dravin {

// The API server's question about a passage ("v1/question"): the question,
// its gloss in the meaning language and a starter for the answer.
struct PassageQuestion {
  QString question;
  QString questionGloss;
  QString starter;

  bool operator==(const PassageQuestion&) const = default;

  // Needs the three texts.
  static std::optional<PassageQuestion> fromJson(const QJsonDocument& document, QString& why);
};

}  // namespace dravin
