#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "platform/documents/DocumentReader.h"

namespace dravin::EpubText {

// The text of the EPUB at `path`: the container names the package file,
// whose spine gives the reading order; each XHTML item of the spine (the
// navigation document and items outside the linear order left out) gives
// its headings and paragraphs. Every path stays inside the archive.
DocumentResult read(const QString& path, const DocumentLimits& limits);

// A reference from a file inside the archive (`from`, "OEBPS/content.opf")
// resolved to a member's path ("OEBPS/text/one.xhtml"); the reference is
// percent-decoded and loses its fragment. None when it leaves the archive
// or names another place (a scheme, an absolute path).
std::optional<QString> resolve(const QString& from, const QString& href);

}  // namespace dravin::EpubText
