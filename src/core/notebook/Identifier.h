#pragma once

#include <QUuid>

#include "platform/store/Value.h"

namespace dravin {

// Records with an identifier of their own (`id`) keep it in the column
// "uuid": the store's row id owns the column "id". Fetch by it with
// where(kIdentifierField, Op::Equal, identifierValue(id)).
inline constexpr const char* kIdentifierField = "uuid";

// An identifier as a fetch condition's value (any identifier field).
inline store::Value identifierValue(const QUuid& id) { return store::FieldTraits<QUuid>::get(id); }

}  // namespace dravin
