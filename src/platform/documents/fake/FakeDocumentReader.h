#pragma once

#include <QHash>

#include "platform/documents/DocumentReader.h"

namespace dravin {

// Documents a test names: a path gives its text, or its error; any other
// path is not found.
class FakeDocumentReader : public DocumentReader {
 public:
  void add(const QString& path, DocumentText text) { texts_.insert(path, std::move(text)); }
  void fail(const QString& path, DocumentError::Case kind) { errors_.insert(path, DocumentError::of(kind)); }

  DocumentResult read(const QString& path, DocumentKind) const override {
    if (const auto it = errors_.constFind(path); it != errors_.constEnd()) return *it;
    if (const auto it = texts_.constFind(path); it != texts_.constEnd()) return *it;
    return DocumentError::of(DocumentError::Case::NotFound);
  }

 private:
  QHash<QString, DocumentText> texts_;
  QHash<QString, DocumentError> errors_;
};

}  // namespace dravin
