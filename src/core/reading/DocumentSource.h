#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/notebook/FileType.h"
#include "core/reading/SourceRequest.h"
#include "platform/documents/DocumentReader.h"

namespace dravin {

// The file type a reading of a document of this kind keeps.
FileType fileTypeOf(DocumentKind kind);

// What a reading of a document is made from: its text, its title and its
// file type.
SourceRequest documentRequest(const DocumentText& document, DocumentKind kind);

// Reads the document on a worker thread (a long PDF takes a second or
// two), so the interface goes on meanwhile; resumes on the caller's thread.
QCoro::Task<DocumentResult> readDocument(const DocumentReader& reader, QString path, DocumentKind kind);

}  // namespace dravin
