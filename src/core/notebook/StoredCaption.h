#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace dravin {

// One timed line of a video's captions, in seconds from the start.
struct StoredCaption {
  double start = 0;
  double duration = 0;
  QString text;

  bool operator==(const StoredCaption&) const = default;

  QJsonObject toJson() const;
  // None when "start", "duration" or "text" is missing or of the wrong type.
  static std::optional<StoredCaption> fromJson(const QJsonValue& json, QString* error = nullptr);
};

}  // namespace dravin
