#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace dravin {

// One section of a stored reading: heading, minutes and paragraphs.
struct StoredSection {
  std::optional<QString> heading;
  int minutes = 0;
  QStringList paragraphs;

  bool operator==(const StoredSection&) const = default;

  // "heading" only when present; "minutes" and "paragraphs" always.
  QJsonObject toJson() const;
  // None when "minutes" or "paragraphs" is missing or of the wrong type; a
  // missing or null "heading" reads as none. The reason goes to `error`.
  static std::optional<StoredSection> fromJson(const QJsonValue& json, QString* error = nullptr);
};

}  // namespace dravin
