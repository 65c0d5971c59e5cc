#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include "platform/documents/DocumentReader.h"

namespace dravin::TextFile {

// The text of a text file's bytes: the encoding its byte-order mark names
// (UTF-8, UTF-16 or UTF-32), else UTF-8 when the bytes are valid UTF-8,
// else Latin-1. None for bytes that are no text (NUL bytes without a
// byte-order mark of a wide encoding).
std::optional<QString> decode(const QByteArray& bytes);

// The text of the text file at `path`, within `limits`.
DocumentResult read(const QString& path, const DocumentLimits& limits);

}  // namespace dravin::TextFile
