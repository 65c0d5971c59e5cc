#pragma once

#include <QJsonDocument>
#include <QString>

#include <optional>

namespace dravin {

// The API server's look at a link before a reading is made of it
// ("v1/preview"): its title, and where known its site, its picture, the
// minutes a reading of it takes and its kind ("article" or "video").
struct SourcePreview {
  QString title;
  std::optional<QString> site;
  std::optional<QString> image;  // the cover's address
  std::optional<int> minutes;
  std::optional<QString> kind;

  bool operator==(const SourcePreview&) const = default;

  // Needs a text "title"; the rest may be absent or null.
  static std::optional<SourcePreview> fromJson(const QJsonDocument& document, QString& why);
};

}  // namespace dravin
