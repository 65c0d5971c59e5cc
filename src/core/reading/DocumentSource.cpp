/*
 * Turns a document into the input of a reading: one function reads the file off the calling
 * thread, the others pair the text with its file type.
 */
#include "core/reading/DocumentSource.h"

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace dravin {

FileType fileTypeOf(DocumentKind kind) {
  switch (kind) {
    case DocumentKind::Pdf:
      return FileType::Pdf;
    case DocumentKind::Epub:
      return FileType::Epub;
    case DocumentKind::Text:
      return FileType::Txt;
  }
  // Reached only by a value outside the enumerators, which then counts as plain text.
  return FileType::Txt;
}

SourceRequest documentRequest(const DocumentText& document, DocumentKind kind) {
  return SourceRequest::document(document.text, document.title, fileTypeOf(kind));
}

// The path is taken by value because the coroutine may outlive the caller's string.
QCoro::Task<DocumentResult> readDocument(const DocumentReader& reader, QString path, DocumentKind kind) {
  // The reader outlives the call: the composition root owns it.
  QFuture<DocumentResult> reading = QtConcurrent::run([&reader, path, kind] { return reader.read(path, kind); });
  co_return co_await reading;
}

}  // namespace dravin
