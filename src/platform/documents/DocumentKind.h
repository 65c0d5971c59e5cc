#pragma once

#include <QString>

#include <optional>

#include "platform/documents/DocumentReader.h"

namespace dravin {

// The kind of the document at `path`, by what its first bytes are (a PDF
// header, an EPUB's ZIP with its "mimetype" first) and else by its name's
// suffix. A ZIP that is no EPUB, or a file that reads as neither text nor
// either kind, is none.
std::optional<DocumentKind> documentKindOf(const QString& path);

}  // namespace dravin
