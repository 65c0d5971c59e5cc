/*
 * Stores one text file per series in a single folder. Reading, writing, looking up and removing a
 * series all go through pathOf, which turns the id into a path or refuses it, so the check on ids
 * sits in one place. The object holds nothing but the folder's path, and the disk is asked anew on
 * each call.
 */
#include "core/reading/HeldSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "platform/logging/Log.h"

namespace dravin {

namespace {

// A held text is read back whole; more than the largest document's text
// is no text of ours.
constexpr qint64 kMaxBytes = qint64{50} * 1024 * 1024;

}  // namespace

QString HeldSource::defaultFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Dravin/ReadingSources");
}

bool HeldSource::isSeriesID(const QString& series) {
  if (series.isEmpty() || series.size() > 64) return false;
  // Compared by code unit, so only ASCII passes: "a-1" is accepted, while "a.b", "../a" and "é"
  // are refused.
  for (const QChar c : series) {
    const char16_t u = c.unicode();
    const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-' ||
                    u == u'_';
    if (!ok) return false;
  }
  return true;
}

std::optional<QString> HeldSource::pathOf(const QString& series) const {
  if (!isSeriesID(series)) {
    qCWarning(lcApp, "held source: refusing a series id that is no file name");
    return std::nullopt;
  }
  // Made absolute and clean first, because the comparison below is between plain strings and a
  // trailing slash or a relative folder would make it fail.
  const QString folder = QDir::cleanPath(QDir(folder_).absolutePath());
  const QString path = QDir::cleanPath(folder + QLatin1Char('/') + series + QStringLiteral(".txt"));
  // A held text lies in the folder itself, nowhere else.
  if (QFileInfo(path).absolutePath() != folder) return std::nullopt;
  return path;
}

bool HeldSource::write(const QString& series, const QString& text) const {
  const std::optional<QString> path = pathOf(series);
  if (!path) return false;
  if (!QDir().mkpath(folder_)) {
    qCWarning(lcApp, "held source: cannot make its folder");
    return false;
  }
  // The bytes go to a temporary file that takes the real name at commit, so a failed write leaves
  // an earlier text of the series as it was.
  QSaveFile file(*path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QByteArray bytes = text.toUtf8();
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    qCWarning(lcApp, "held source: cannot write it: %s", qUtf8Printable(file.errorString()));
    return false;
  }
  return true;
}

std::optional<QString> HeldSource::read(const QString& series) const {
  const std::optional<QString> path = pathOf(series);
  if (!path) return std::nullopt;
  QFile file(*path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // The size is checked before anything is read, so an oversized file never reaches memory.
  if (file.size() > kMaxBytes) {
    qCWarning(lcApp, "held source: its file is larger than any text we keep");
    return std::nullopt;
  }
  return QString::fromUtf8(file.read(kMaxBytes + 1));
}

bool HeldSource::contains(const QString& series) const {
  const std::optional<QString> path = pathOf(series);
  return path && QFileInfo(*path).isFile();
}

void HeldSource::remove(const QString& series) const {
  const std::optional<QString> path = pathOf(series);
  if (path) QFile::remove(*path);
}

void HeldSource::removeAll() const {
  // A symbolic link in the place of the folder is removed, not followed.
  const QFileInfo info(folder_);
  if (info.isSymLink()) {
    QFile::remove(folder_);
    return;
  }
  QDir(folder_).removeRecursively();
}

}  // namespace dravin
