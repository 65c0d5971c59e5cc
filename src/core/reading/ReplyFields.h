#pragma once

#include <QJsonDocument>
#include <QJsonValue>

#include "core/notebook/JsonFields.h"

namespace dravin {

// The fields of a reply of the API server: a body that is no JSON object
// has none, and reads as the fault "expected a JSON object".
inline JsonFields replyFields(const QJsonDocument& document) {
  return JsonFields(document.isObject() ? QJsonValue(document.object()) : QJsonValue());
}

}  // namespace dravin
