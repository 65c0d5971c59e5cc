#include "core/library/SourceLink.h"

#include <QFileInfo>

#include "core/card/CardTexts.h"

namespace dravin {

namespace {

bool isDesktopEntry(const QFileInfo& file) {
  return file.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0;
}

// The file a document address leads to, when it may be opened.
std::optional<QUrl> openableDocument(const QUrl& url) {
  if (!url.isValid() || url.scheme() != QLatin1String("file") || !url.host().isEmpty()) return std::nullopt;
  if (url.hasQuery() || url.hasFragment()) return std::nullopt;
  const QString path = url.toLocalFile();
  if (path.isEmpty() || isDesktopEntry(QFileInfo(path))) return std::nullopt;
  // A link is judged by the file it leads to, and that file is what opens.
  const QString target = QFileInfo(path).canonicalFilePath();
  if (target.isEmpty()) return std::nullopt;
  const QFileInfo file(target);
  if (!file.isFile() || file.isExecutable() || isDesktopEntry(file)) return std::nullopt;
  return QUrl::fromLocalFile(target);
}

}  // namespace

std::optional<QUrl> sourceAddress(const Source& source) {
  if (source.web) return source.web;
  return source.document;
}

std::optional<QUrl> sourceLink(const Source& source) {
  if (source.web) {
    if (CardTexts::opensAsLink(*source.web)) return source.web;
    return std::nullopt;
  }
  if (source.document) return openableDocument(*source.document);
  return std::nullopt;
}

}  // namespace dravin
