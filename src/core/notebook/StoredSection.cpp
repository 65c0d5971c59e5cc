/*
 * Turns one section into JSON and back. Writing leaves out an absent heading instead of writing
 * null; reading goes through all fields before the single check that decides between a complete
 * section and none.
 */
#include "core/notebook/StoredSection.h"

#include "core/notebook/JsonFields.h"

namespace dravin {

QJsonObject StoredSection::toJson() const {
  QJsonObject object;
  if (heading) object.insert(QLatin1String("heading"), *heading);
  object.insert(QLatin1String("minutes"), minutes);
  object.insert(QLatin1String("paragraphs"), QJsonArray::fromStringList(paragraphs));
  return object;
}

std::optional<StoredSection> StoredSection::fromJson(const QJsonValue& json, QString* error) {
  JsonFields fields(json);
  StoredSection section;
  section.heading = fields.optionalText("heading");
  section.minutes = fields.integer<int>("minutes");
  section.paragraphs = fields.textList("paragraphs");
  if (!fields.report(error)) return std::nullopt;
  return section;
}

}  // namespace dravin
