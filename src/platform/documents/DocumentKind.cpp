#include "platform/documents/DocumentKind.h"

#include <QFile>
#include <QFileInfo>

#include <array>

#include "platform/documents/TextFile.h"

namespace dravin {

namespace {

struct Suffix {
  const char* suffix;
  DocumentKind kind;
};

constexpr std::array<Suffix, 5> kSuffixes{{
    {"pdf", DocumentKind::Pdf},
    {"epub", DocumentKind::Epub},
    {"txt", DocumentKind::Text},
    {"text", DocumentKind::Text},
    {"md", DocumentKind::Text},
}};

// An EPUB's first member is "mimetype", stored, holding its type: read
// from the first local header, past the member's name and extra field.
bool isEpubStart(const QByteArray& head) {
  if (head.size() < 30) return false;
  const auto u16 = [&head](int at) { return int(uchar(head[at])) | (int(uchar(head[at + 1])) << 8); };
  const int nameLength = u16(26);
  const int extraLength = u16(28);
  return head.mid(30, nameLength) == QByteArrayLiteral("mimetype") &&
         head.mid(30 + nameLength + extraLength, 20) == QByteArrayLiteral("application/epub+zip");
}

}  // namespace

std::optional<DocumentKind> documentKindOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray head = file.read(4096);
  if (head.startsWith("%PDF-")) return DocumentKind::Pdf;
  if (head.startsWith("PK\x03\x04")) {
    if (isEpubStart(head)) return DocumentKind::Epub;
    if (QFileInfo(path).suffix().compare(QLatin1String("epub"), Qt::CaseInsensitive) == 0) return DocumentKind::Epub;
    return std::nullopt;
  }
  const QString suffix = QFileInfo(path).suffix().toLower();
  for (const Suffix& s : kSuffixes) {
    if (suffix == QLatin1String(s.suffix)) return s.kind == DocumentKind::Text && !TextFile::decode(head) ? std::nullopt : std::optional(s.kind);
  }
  // A file of another name is read as text when its start is text.
  if (TextFile::decode(head)) return DocumentKind::Text;
  return std::nullopt;
}

}  // namespace dravin
