/*
 * Opens a ZIP file with libzip and hands out the bytes of single members within the document's
 * limits. open() checks the number of members and all their names before it returns an archive,
 * and builds an index from plain name to libzip index. read() looks a name up there and tests the
 * stated sizes before it inflates anything. Failures are reported through the refusal argument,
 * which is left untouched on success.
 */
#include "platform/documents/epub/ZipArchive.h"

#include <QFile>
#include <QStringList>

#include <zip.h>

namespace dravin {

// Empty and "." parts are dropped, so "a//./b" becomes "a/b". A ".." refuses the name even where
// it would stay inside, as in "a/../b".
std::optional<QString> ZipArchive::safeName(const QString& name) {
  if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(QChar(0))) return std::nullopt;
  QStringList kept;
  for (const QString& part : name.split(u'/')) {
    if (part.isEmpty() || part == QLatin1String(".")) continue;
    if (part == QLatin1String("..")) return std::nullopt;
    // "C:" names a drive where such archives are unpacked.
    if (kept.isEmpty() && part.size() == 2 && part[1] == u':') return std::nullopt;
    kept << part;
  }
  if (kept.isEmpty()) return std::nullopt;
  return kept.join(u'/');
}

std::unique_ptr<ZipArchive> ZipArchive::open(const QString& path, const DocumentLimits& limits,
                                             DocumentError::Case& refusal) {
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
  if (archive == nullptr) {
    refusal = error == ZIP_ER_NOENT || error == ZIP_ER_OPEN ? DocumentError::Case::NotFound
                                                             : DocumentError::Case::Damaged;
    return nullptr;
  }
  // From here the object owns the handle, so each early return below closes it through the
  // destructor.
  std::unique_ptr<ZipArchive> self(new ZipArchive(archive, limits));
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  if (count < 0) {
    refusal = DocumentError::Case::Damaged;
    return nullptr;
  }
  // Tested before the loop, so an oversized archive costs no walk through its names.
  if (count > limits.maxZipMembers) {
    refusal = DocumentError::Case::Unsafe;
    return nullptr;
  }
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* raw = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (raw == nullptr) {
      refusal = DocumentError::Case::Damaged;
      return nullptr;
    }
    const QString name = QString::fromUtf8(raw);
    if (name.endsWith(u'/')) {
      // A folder holds nothing to read, but its name must be as safe.
      if (!safeName(name.chopped(1))) {
        refusal = DocumentError::Case::Unsafe;
        return nullptr;
      }
      continue;
    }
    const std::optional<QString> safe = safeName(name);
    // An archive that names a place outside itself is no document of ours.
    if (!safe) {
      refusal = DocumentError::Case::Unsafe;
      return nullptr;
    }
    // Keyed by the plain name, so read() and contains() need names in that form. A later member
    // with the same plain name replaces the earlier one.
    self->members_.insert(*safe, static_cast<quint64>(i));
  }
  return self;
}

// The archive is only read, so it is discarded rather than closed with zip_close(), which would
// write changes back.
ZipArchive::~ZipArchive() { zip_discard(zip_); }

std::optional<QByteArray> ZipArchive::read(const QString& name, qint64 maxBytes, DocumentError::Case& refusal) const {
  const auto it = members_.constFind(name);
  if (it == members_.constEnd()) {
    refusal = DocumentError::Case::Damaged;
    return std::nullopt;
  }
  zip_stat_t stat;
  zip_stat_init(&stat);
  // libzip marks which fields it filled in. Both sizes are needed for the limits below, so a
  // member lacking either is refused.
  if (zip_stat_index(zip_, *it, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_COMP_SIZE)) {
    refusal = DocumentError::Case::Damaged;
    return std::nullopt;
  }
  if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
    refusal = DocumentError::Case::Encrypted;
    return std::nullopt;
  }
  if (stat.size > static_cast<zip_uint64_t>(maxBytes)) {
    refusal = DocumentError::Case::TooMuchText;
    return std::nullopt;
  }
  // 5000 bytes packed into 50 is a ratio of 100. An empty member skips the test, and a stated size
  // with no packed bytes is refused before the division by zero.
  if (stat.size > 0 && (stat.comp_size == 0 ||
                        static_cast<double>(stat.size) / static_cast<double>(stat.comp_size) > limits_.maxCompressionRatio)) {
    refusal = DocumentError::Case::Unsafe;
    return std::nullopt;
  }
  zip_file_t* file = zip_fopen_index(zip_, *it, 0);
  if (file == nullptr) {
    refusal = DocumentError::Case::Damaged;
    return std::nullopt;
  }
  // One byte more than the stated size: a member that holds more than its
  // header says is damaged, and is not read on.
  QByteArray bytes;
  bytes.resize(static_cast<qsizetype>(stat.size) + 1);
  qsizetype have = 0;
  bool failed = false;
  // zip_fread may give fewer bytes than asked, so it is called until the buffer is full, the
  // member ends or an error occurs.
  while (have < bytes.size()) {
    const zip_int64_t got = zip_fread(file, bytes.data() + have, static_cast<zip_uint64_t>(bytes.size() - have));
    if (got < 0) {
      failed = true;
      break;
    }
    if (got == 0) break;
    have += static_cast<qsizetype>(got);
  }
  zip_fclose(file);
  // With a stated size of 10 the buffer holds 11: reading 9 or 11 bytes means damage, and just 10
  // passes.
  if (failed || have != static_cast<qsizetype>(stat.size)) {
    refusal = DocumentError::Case::Damaged;
    return std::nullopt;
  }
  bytes.resize(have);
  return bytes;
}

}  // namespace dravin
