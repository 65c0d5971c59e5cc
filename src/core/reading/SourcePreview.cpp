/*
 * Reads the server's look at a link into a `SourcePreview`, gathering the faults of all fields
 * before it accepts or refuses the reply.
 */
#include "core/reading/SourcePreview.h"

#include <QJsonObject>

#include "core/reading/ReplyFields.h"

namespace dravin {

std::optional<SourcePreview> SourcePreview::fromJson(const QJsonDocument& document, QString& why) {
  const QJsonObject object = document.object();
  JsonFields fields = replyFields(document);
  SourcePreview preview;
  preview.title = fields.text("title");
  preview.site = fields.optionalText("site");
  preview.image = fields.optionalText("image");
  preview.kind = fields.optionalText("kind");
  const QJsonValue minutes = object.value(QLatin1String("minutes"));
  // Read only when present, so that missing minutes are no fault; the upper bound fits an int.
  if (!minutes.isUndefined() && !minutes.isNull()) preview.minutes = static_cast<int>(fields.integer("minutes", 0, 100'000));
  if (!fields.report(&why)) return std::nullopt;
  return preview;
}

}  // namespace dravin
