#include "platform/documents/LocalDocumentReader.h"

#include <array>

#include "platform/documents/TextFile.h"
#include "platform/documents/epub/EpubText.h"
#include "platform/documents/pdf/PdfText.h"

namespace dravin {

namespace {

struct Message {
  DocumentError::Case kind;
  const char* text;
};

constexpr std::array<Message, 8> kMessages{{
    {DocumentError::Case::NotFound, "Couldn't open this file."},
    {DocumentError::Case::TooLarge, "This file is too large to read (more than 200 MB)."},
    {DocumentError::Case::TooMuchText, "This document holds more text than Dravin can read (more than 50 MB)."},
    {DocumentError::Case::Encrypted, "This document is locked with a password, so its text can't be read."},
    {DocumentError::Case::Damaged, "This file is damaged, or it isn't the kind of document it says it is."},
    {DocumentError::Case::Unsafe, "This file can't be read safely: it looks damaged or made to cause harm."},
    {DocumentError::Case::Unsupported, "Dravin can read PDF, EPUB and text files."},
    {DocumentError::Case::NoText, "There's no text in this document to read (a scanned document holds only pictures)."},
}};

}  // namespace

DocumentError DocumentError::of(Case kind) {
  for (const Message& m : kMessages) {
    if (m.kind == kind) return DocumentError{kind, QString::fromUtf8(m.text)};
  }
  return DocumentError{kind, {}};
}

DocumentResult LocalDocumentReader::read(const QString& path, DocumentKind kind) const {
  switch (kind) {
    case DocumentKind::Pdf:
      return PdfText::read(path, limits_);
    case DocumentKind::Epub:
      return EpubText::read(path, limits_);
    case DocumentKind::Text:
      return TextFile::read(path, limits_);
  }
  return DocumentError::of(DocumentError::Case::Unsupported);
}

}  // namespace dravin
