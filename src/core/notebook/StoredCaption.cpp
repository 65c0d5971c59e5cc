/*
 * Turns a caption line into a JSON object and back. Reading asks for all three fields before one
 * check for failure, so the caller gets a complete caption or none.
 */
#include "core/notebook/StoredCaption.h"

#include "core/notebook/JsonFields.h"

namespace dravin {

QJsonObject StoredCaption::toJson() const {
  return QJsonObject{{QLatin1String("start"), start}, {QLatin1String("duration"), duration}, {QLatin1String("text"), text}};
}

std::optional<StoredCaption> StoredCaption::fromJson(const QJsonValue& json, QString* error) {
  JsonFields fields(json);
  StoredCaption caption;
  caption.start = fields.number("start");
  caption.duration = fields.number("duration");
  caption.text = fields.text("text");
  if (!fields.report(error)) return std::nullopt;
  return caption;
}

}  // namespace dravin
