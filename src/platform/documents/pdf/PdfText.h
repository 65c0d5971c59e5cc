#pragma once

#include <QString>

#include "platform/documents/DocumentReader.h"

namespace dravin::PdfText {

// The text of the PDF at `path`, page by page, through QtPdf. A PDF that
// needs a password is refused.
DocumentResult read(const QString& path, const DocumentLimits& limits);

}  // namespace dravin::PdfText
