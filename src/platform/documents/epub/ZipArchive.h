#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

#include "platform/documents/DocumentReader.h"

struct zip;

namespace dravin {

// A ZIP archive read through libzip, within a document's bounds: at most
// so many members, every member's name a relative path that stays inside
// the archive, and each member read only up to its stated size and only
// when it inflates no more than the limit allows. Anything else refuses
// the archive or the member, with the case of the refusal.
class ZipArchive {
 public:
  static std::unique_ptr<ZipArchive> open(const QString& path, const DocumentLimits& limits,
                                          DocumentError::Case& refusal);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // A member by its path within the archive ("OEBPS/text/one.xhtml").
  bool contains(const QString& name) const { return members_.contains(name); }
  // The member's bytes, at most `maxBytes` of them; none with the refusal
  // when it is missing, larger, encrypted, inflates too far or is damaged.
  std::optional<QByteArray> read(const QString& name, qint64 maxBytes, DocumentError::Case& refusal) const;

  // A member name made plain ("a/./b" is "a/b"), or none when it is no
  // relative path inside the archive (absolute, a drive, a backslash, "..").
  static std::optional<QString> safeName(const QString& name);

 private:
  ZipArchive(zip* archive, const DocumentLimits& limits) : zip_(archive), limits_(limits) {}

  zip* zip_;
  DocumentLimits limits_;
  QHash<QString, quint64> members_;
};

}  // namespace dravin
