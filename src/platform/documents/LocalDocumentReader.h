#pragma once

#include "platform/documents/DocumentReader.h"

namespace dravin {

// Documents on this computer: PDF through QtPdf, EPUB through libzip and
// the XML reader, text files by their encoding.
class LocalDocumentReader : public DocumentReader {
 public:
  explicit LocalDocumentReader(DocumentLimits limits = {}) : limits_(limits) {}
  DocumentResult read(const QString& path, DocumentKind kind) const override;

 private:
  DocumentLimits limits_;
};

}  // namespace dravin
