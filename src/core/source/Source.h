#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

namespace dravin {

// Where a selection was read: the application, its window title, the
// document shown and the web page. Lookups and saved sentences keep it whole
// as JSON; a capture keeps it flattened into three fields.
struct Source {
  std::optional<QString> app;          // display name; "Typed" for text typed into Dravin
  std::optional<QString> desktopID;    // the desktop entry id (or window class); stored as "bundleID"
  std::optional<QString> windowTitle;  // the focused window's title, as read
  std::optional<QUrl> document;        // file URL of the document shown
  std::optional<QUrl> web;             // address of the web page

  // Addresses compare by their written form (`addressText`): that is what a
  // stored source keeps, so a source reads back equal to the one written.
  bool operator==(const Source& other) const;

  // The long display title: the clean window title, a document's file name,
  // a site's name, the application, or "Unknown".
  QString longTitle() const;
  // The short display name: the site, the file, the clean title, the
  // application, or "Unknown".
  QString shortName() const;
  // Lookups from the same page, file or window share this key.
  QString groupKey() const;
  // Text typed into Dravin itself (the desktop id is not looked at).
  bool isTyped() const;

  // JSON under "app", "bundleID", "windowTitle", "document", "web"; absent
  // fields are left out.
  QByteArray toJson() const;
  // None when the bytes are not such an object, a value is not a string, or
  // a "document" or "web" string is not a URL. "{}" is a source with no fields.
  static std::optional<Source> fromJson(const QByteArray& json);

  // The one source of text typed into Dravin: app "Typed" and Dravin's own
  // desktop-file id when it has one.
  static const Source& typed();

  // Messaging and mail applications whose window titles and documents are
  // private: the capture road does not read them and older records are
  // scrubbed of them. Exact, case-sensitive membership. The tables hold the
  // identifiers and names of other systems too, because captures synced from
  // the learner's other devices carry them.
  static const QSet<QString>& privateDesktopIDs();
  static const QSet<QString>& privateAppNames();

  // A link as stored text: a URL when it parses strictly, else none.
  static std::optional<QUrl> parseURL(const QString& text);
  // The one text form of an address, written into stored sources and
  // captures: absolute and fully percent-encoded, so that parseURL of it
  // gives an address of the same text (a "#" inside the fragment, a lone
  // surrogate or a noncharacter included).
  static QString addressText(const QUrl& url);

  // The window title without the application's name at its end; none when
  // nothing else is left.
  std::optional<QString> cleanTitle() const;
};

size_t qHash(const Source& source, size_t seed = 0);

}  // namespace dravin
