#include "platform/documents/epub/EpubText.h"

#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <QXmlStreamReader>

#include "platform/documents/DocumentTexts.h"
#include "platform/documents/epub/XhtmlText.h"
#include "platform/documents/epub/ZipArchive.h"

namespace dravin::EpubText {

namespace {

struct Item {
  QString href;
  QString mediaType;
  QStringList properties;
};

struct Package {
  QString title;
  QHash<QString, Item> manifest;  // by id
  QStringList spine;              // ids, in reading order, linear only
};

// The path of the package file, from META-INF/container.xml.
std::optional<QString> packagePath(const QByteArray& container) {
  QXmlStreamReader reader(container);
  while (!reader.atEnd()) {
    if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("rootfile")) continue;
    const QString media = reader.attributes().value(QLatin1String("media-type")).toString();
    if (!media.isEmpty() && media != QLatin1String("application/oebps-package+xml")) continue;
    return ZipArchive::safeName(reader.attributes().value(QLatin1String("full-path")).toString());
  }
  return std::nullopt;
}

std::optional<Package> readPackage(const QByteArray& opf) {
  Package package;
  QXmlStreamReader reader(opf);
  bool inMetadata = false;
  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (token == QXmlStreamReader::EndElement && reader.name() == QLatin1String("metadata")) inMetadata = false;
    if (token != QXmlStreamReader::StartElement) continue;
    const QStringView name = reader.name();
    const QXmlStreamAttributes attributes = reader.attributes();
    if (name == QLatin1String("metadata")) {
      inMetadata = true;
    } else if (inMetadata && name == QLatin1String("title") && package.title.isEmpty()) {
      package.title = reader.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
    } else if (name == QLatin1String("item")) {
      Item item{attributes.value(QLatin1String("href")).toString(),
                attributes.value(QLatin1String("media-type")).toString(),
                attributes.value(QLatin1String("properties")).toString().split(u' ', Qt::SkipEmptyParts)};
      package.manifest.insert(attributes.value(QLatin1String("id")).toString(), std::move(item));
    } else if (name == QLatin1String("itemref")) {
      if (attributes.value(QLatin1String("linear")) == QLatin1String("no")) continue;
      package.spine << attributes.value(QLatin1String("idref")).toString();
    }
  }
  if (reader.hasError()) return std::nullopt;
  return package;
}

bool isXhtml(const Item& item) {
  return item.mediaType == QLatin1String("application/xhtml+xml") || item.mediaType == QLatin1String("text/html");
}

}  // namespace

std::optional<QString> resolve(const QString& from, const QString& href) {
  const QUrl url(href, QUrl::StrictMode);
  if (!url.isValid() || !url.scheme().isEmpty() || !url.host().isEmpty()) return std::nullopt;
  const QString path = url.path(QUrl::FullyDecoded);
  if (path.isEmpty() || path.startsWith(u'/')) return std::nullopt;
  const qsizetype slash = from.lastIndexOf(u'/');
  const QString folder = slash < 0 ? QString() : from.left(slash + 1);
  // Walk the parts ourselves: ".." may climb within the archive, never out.
  QStringList parts = folder.split(u'/', Qt::SkipEmptyParts);
  for (const QString& part : path.split(u'/')) {
    if (part.isEmpty() || part == QLatin1String(".")) continue;
    if (part == QLatin1String("..")) {
      if (parts.isEmpty()) return std::nullopt;
      parts.removeLast();
      continue;
    }
    parts << part;
  }
  return ZipArchive::safeName(parts.join(u'/'));
}

DocumentResult read(const QString& path, const DocumentLimits& limits) {
  const QFileInfo info(path);
  if (!info.isFile()) return DocumentError::of(DocumentError::Case::NotFound);
  if (info.size() > limits.maxFileBytes) return DocumentError::of(DocumentError::Case::TooLarge);

  DocumentError::Case refusal = DocumentError::Case::Damaged;
  const std::unique_ptr<ZipArchive> archive = ZipArchive::open(path, limits, refusal);
  if (!archive) return DocumentError::of(refusal);

  // The package files are small; a megabyte bounds them.
  constexpr qint64 kPackageBytes = 4 * 1024 * 1024;
  const QString containerName = QStringLiteral("META-INF/container.xml");
  if (!archive->contains(containerName)) return DocumentError::of(DocumentError::Case::Damaged);
  const std::optional<QByteArray> container = archive->read(containerName, kPackageBytes, refusal);
  if (!container) return DocumentError::of(refusal);
  const std::optional<QString> opfName = packagePath(*container);
  if (!opfName || !archive->contains(*opfName)) return DocumentError::of(DocumentError::Case::Damaged);
  const std::optional<QByteArray> opf = archive->read(*opfName, kPackageBytes, refusal);
  if (!opf) return DocumentError::of(refusal);
  const std::optional<Package> package = readPackage(*opf);
  if (!package) return DocumentError::of(DocumentError::Case::Damaged);

  QStringList paragraphs;
  qint64 budget = limits.maxTextBytes;
  for (const QString& id : package->spine) {
    const auto item = package->manifest.constFind(id);
    if (item == package->manifest.constEnd() || !isXhtml(*item)) continue;
    if (item->properties.contains(QLatin1String("nav"))) continue;
    const std::optional<QString> member = resolve(*opfName, item->href);
    if (!member) return DocumentError::of(DocumentError::Case::Unsafe);
    if (!archive->contains(*member)) continue;  // a book that lists a missing chapter keeps the others
    // A chapter's markup is larger than its text, but never by more than
    // the whole text may be: a bigger one is refused before it is inflated.
    const std::optional<QByteArray> xhtml = archive->read(*member, limits.maxTextBytes, refusal);
    if (!xhtml) return DocumentError::of(refusal);
    for (QString& paragraph : XhtmlText::paragraphs(*xhtml)) {
      budget -= DocumentTexts::utf8Length(paragraph) + 2;
      if (budget < 0) return DocumentError::of(DocumentError::Case::TooMuchText);
      paragraphs << std::move(paragraph);
    }
  }
  QString text = DocumentTexts::tidy(paragraphs.join(QStringLiteral("\n\n")));
  if (text.isEmpty()) return DocumentError::of(DocumentError::Case::NoText);
  QString title = package->title.isEmpty() ? info.completeBaseName() : package->title;
  return DocumentText{std::move(title), std::move(text)};
}

}  // namespace dravin::EpubText
