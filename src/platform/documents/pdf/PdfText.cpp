/*
 * Reads a PDF's text and title through QPdfDocument. The cheap checks on the file come first, then
 * the load, whose errors are mapped to the reader's own cases, then the pages in order with a
 * running size count. The joined text is tidied last, and a result with no text left is an error
 * rather than an empty document.
 */
#include "platform/documents/pdf/PdfText.h"

#include <QFileInfo>
#include <QPdfDocument>
#include <QPdfSelection>

#include "platform/documents/DocumentTexts.h"

namespace dravin::PdfText {

DocumentResult read(const QString& path, const DocumentLimits& limits) {
  const QFileInfo info(path);
  if (!info.isFile()) return DocumentError::of(DocumentError::Case::NotFound);
  // Tested before load(), so a file over the limit is never parsed.
  if (info.size() > limits.maxFileBytes) return DocumentError::of(DocumentError::Case::TooLarge);

  QPdfDocument document;
  switch (document.load(path)) {
    case QPdfDocument::Error::None:
      break;
    case QPdfDocument::Error::FileNotFound:
      return DocumentError::of(DocumentError::Case::NotFound);
    case QPdfDocument::Error::IncorrectPassword:
    case QPdfDocument::Error::UnsupportedSecurityScheme:
      return DocumentError::of(DocumentError::Case::Encrypted);
    case QPdfDocument::Error::Unknown:
    case QPdfDocument::Error::DataNotYetAvailable:
    case QPdfDocument::Error::InvalidFileFormat:
      return DocumentError::of(DocumentError::Case::Damaged);
  }

  QString text;
  qint64 bytes = 0;
  const int pages = document.pageCount();
  for (int page = 0; page < pages; ++page) {
    const QString pageText = document.getAllText(page).text();
    // The 2 stands for the blank line between pages and is counted for the first page too, so the
    // sum runs slightly high: three pages of 10 bytes count as 36, though the joined text has 34.
    bytes += DocumentTexts::utf8Length(pageText) + 2;
    // The limit applies to the text before tidying, and stops the loop before the page is added.
    if (bytes > limits.maxTextBytes) return DocumentError::of(DocumentError::Case::TooMuchText);
    if (!text.isEmpty()) text += QStringLiteral("\n\n");
    text += pageText;
  }
  text = DocumentTexts::tidy(text);
  // A scanned PDF has pages and no text.
  if (text.isEmpty()) return DocumentError::of(DocumentError::Case::NoText);

  QString title = document.metaData(QPdfDocument::MetaDataField::Title).toString().simplified();
  // A missing or blank title falls back to the file name without its last suffix: "report.v2.pdf"
  // gives "report.v2".
  if (title.isEmpty()) title = info.completeBaseName();
  return DocumentText{std::move(title), std::move(text)};
}

}  // namespace dravin::PdfText
