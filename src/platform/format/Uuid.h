#pragma once

#include <QStringView>
#include <QUuid>

#include <optional>

namespace dravin {

// Reads an identifier written the one way peers and stored files write it:
// exactly 36 characters, hexadecimal digits (either case) in groups of 8, 4,
// 4, 4 and 12 joined by hyphens. Braces, spaces and anything before or after
// make it no identifier, so a text never reads as another record's id.
std::optional<QUuid> readUuid(QStringView text);

}  // namespace dravin
