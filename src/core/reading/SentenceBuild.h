#pragma once

#include <QJsonDocument>
#include <QString>
#include <QStringList>

#include <optional>

namespace dravin {

// The API server's material for rebuilding a sentence ("v1/build"): the
// sentence's translation and the wrong words offered beside its own.
struct SentenceBuild {
  QString translation;
  QStringList distractors;

  bool operator==(const SentenceBuild&) const = default;

  // Needs a text "translation" and a list of texts "distractors".
  static std::optional<SentenceBuild> fromJson(const QJsonDocument& document, QString& why);
};

}  // namespace dravin
