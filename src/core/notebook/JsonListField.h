#pragma once

#include <QJsonDocument>
#include <QList>

#include "core/notebook/JsonFields.h"
#include "platform/store/Value.h"

namespace dravin::store {

// A list of small values kept in one text column as a JSON array. A column
// that does not read back as such a list reads as the empty list.
template <class T>
struct JsonListTraits {
  static constexpr FieldType type = FieldType::Text;
  static constexpr bool optional = false;
  static Value get(const QList<T>& m) {
    return Value{QString::fromUtf8(QJsonDocument(toJsonList(m)).toJson(QJsonDocument::Compact))};
  }
  static void set(QList<T>& m, const Value& v) {
    const auto* text = std::get_if<QString>(&v);
    if (text == nullptr) return;
    m = fromJsonList<T>(QJsonDocument::fromJson(text->toUtf8()).array()).value_or(QList<T>{});
  }
};

}  // namespace dravin::store
