#include "platform/documents/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "platform/documents/DocumentTexts.h"

namespace dravin::TextFile {

std::optional<QString> decode(const QByteArray& bytes) {
  if (const auto marked = QStringConverter::encodingForData(bytes)) {
    QStringDecoder decoder(*marked);
    QString text = decoder.decode(bytes);
    // The decoder skips the byte-order mark; a second one is no text either.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
  }
  if (bytes.contains('\0')) return std::nullopt;
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(bytes);
}

DocumentResult read(const QString& path, const DocumentLimits& limits) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return DocumentError::of(DocumentError::Case::NotFound);
  if (file.size() > limits.maxFileBytes) return DocumentError::of(DocumentError::Case::TooLarge);
  // Read one byte past the limit, so a file that grew since it was measured
  // (or reports no size) is still refused.
  const QByteArray bytes = file.read(limits.maxFileBytes + 1);
  if (bytes.size() > limits.maxFileBytes) return DocumentError::of(DocumentError::Case::TooLarge);
  const std::optional<QString> text = decode(bytes);
  if (!text) return DocumentError::of(DocumentError::Case::Unsupported);
  if (DocumentTexts::utf8Length(*text) > limits.maxTextBytes) return DocumentError::of(DocumentError::Case::TooMuchText);
  QString tidy = DocumentTexts::tidy(*text);
  if (tidy.isEmpty()) return DocumentError::of(DocumentError::Case::NoText);
  return DocumentText{QFileInfo(path).completeBaseName(), std::move(tidy)};
}

}  // namespace dravin::TextFile
