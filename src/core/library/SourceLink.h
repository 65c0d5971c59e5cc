#pragma once

#include <QUrl>

#include <optional>

#include "core/source/Source.h"

namespace dravin {

// The address a source card opens: its web page when it has one, else its
// document. Stored sources come from other applications and from sync, so
// the desktop is handed only what is safe to open: a web page over http or
// https, or a `file:` address of a local regular file that exists, is not
// executable and is not a desktop entry (opening one starts its program).
// Anything else gives no link. The file is looked at on every call, so
// a click checks it again.
std::optional<QUrl> sourceLink(const Source& source);

// The address the card is about, safe or not (its tooltip and detail line
// describe what the source names): the web page, else the document.
std::optional<QUrl> sourceAddress(const Source& source);

}  // namespace dravin
