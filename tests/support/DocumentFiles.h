/*
 * Builds PDF and EPUB documents in code for tests and benchmarks. One function paints text
 * straight into a PDF file. For a book, three others return UTF-8 markup, which the caller puts
 * into members and hands to writeZip(). The path given to container() has to equal the member name
 * under which the package bytes are stored. Text goes into the markup unescaped, so a caller
 * passes & and < already escaped where they are meant as text.
 */
#pragma once

#include <QByteArray>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

#include <zip.h>

namespace dravin::test {

// Documents made on the spot, for tests and benchmarks.

// A PDF of pages of text lines, with a title, made as a word processor
// would make one.
inline void writePdf(const QString& path, const std::vector<QStringList>& pages, const QString& title = {}) {
  QPdfWriter writer(path);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setResolution(300);
  if (!title.isEmpty()) writer.setTitle(title);
  QPainter painter(&writer);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSize(12);
  painter.setFont(font);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // The painter already begins on a first page, so a new one is needed only between entries. An
    // empty list still gives one blank page.
    if (i > 0) writer.newPage();
    // At 300 dpi, 12 points are 50 pixels, so a step of 80 leaves 30 between lines: baselines fall
    // at 200, 280, 360. Nothing wraps or breaks a page here.
    int y = 200;
    for (const QString& line : pages[i]) {
      painter.drawText(200, y, line);
      y += 80;
    }
  }
}

// A ZIP of members in order, each stored or deflated.
struct Member {
  QString name;
  QByteArray bytes;
  bool deflate = true;
};

inline bool writeZip(const QString& path, const std::vector<Member>& members) {
  int error = 0;
  zip_t* archive = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) return false;
  // The buffers must live until the archive is closed.
  std::vector<QByteArray> kept;
  kept.reserve(members.size());
  for (const Member& m : members) {
    kept.push_back(m.bytes);
    // The final 0 tells libzip not to free the bytes, which stay owned by `kept`.
    zip_source_t* source = zip_source_buffer(archive, kept.back().constData(), zip_uint64_t(kept.back().size()), 0);
    const zip_int64_t index = zip_file_add(archive, m.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    // A source passes to the archive only when the add succeeds. Here it is still ours to free,
    // while freeing it after a success would free it twice.
    if (index < 0) {
      zip_source_free(source);
      zip_discard(archive);
      return false;
    }
    zip_set_file_compression(archive, zip_uint64_t(index), m.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9);
  }
  // The archive is written only now, so a full disk or unwritable path shows up as a failed close.
  return zip_close(archive) == 0;
}

inline QByteArray xhtml(const QString& body) {
  return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html>\n"
                         "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>x</title>"
                         "<style>p { color: red; }</style></head><body>") +
          body + QStringLiteral("</body></html>"))
      .toUtf8();
}

inline QByteArray container(const QString& opf = QStringLiteral("OEBPS/content.opf")) {
  return QStringLiteral("<?xml version=\"1.0\"?><container version=\"1.0\" "
                        "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
                        "<rootfile full-path=\"%1\" media-type=\"application/oebps-package+xml\"/>"
                        "</rootfiles></container>")
      .arg(opf)
      .toUtf8();
}

// A package: the manifest's items (id, href, media type, properties) and
// the spine's ids in reading order.
inline QByteArray package(const QString& title, const std::vector<std::tuple<QString, QString, QString, QString>>& items,
                          const QStringList& spine, const QStringList& nonLinear = {}) {
  QString manifest;
  for (const auto& [id, href, media, properties] : items) {
    // An item with no properties gets no attribute at all, while "nav" adds properties="nav".
    manifest += QStringLiteral("<item id=\"%1\" href=\"%2\" media-type=\"%3\"%4/>")
                    .arg(id, href, media, properties.isEmpty() ? QString() : QStringLiteral(" properties=\"%1\"").arg(properties));
  }
  QString refs;
  for (const QString& id : spine) refs += QStringLiteral("<itemref idref=\"%1\"/>").arg(id);
  for (const QString& id : nonLinear) refs += QStringLiteral("<itemref idref=\"%1\" linear=\"no\"/>").arg(id);
  // All three texts go in with one arg() call, so a %2 inside the title stays as it is.
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><package xmlns=\"http://www.idpf.org/2007/opf\" "
                        "version=\"3.0\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>%1</dc:title>"
                        "<dc:language>en</dc:language></metadata><manifest>%2</manifest><spine>%3</spine></package>")
      .arg(title, manifest, refs)
      .toUtf8();
}

}  // namespace dravin::test
