#include "platform/analytics/AnalyticsQueue.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include "platform/logging/Log.h"

namespace dravin {

namespace {
const QString kSuffix = QStringLiteral(".json");
const QString kPartialSuffix = QStringLiteral(".json.part");

// The queue's own names, exactly as nextId makes them: milliseconds, "-",
// the counter, ".json". Letter case counts: a name that merely looks like
// one in other case is not ours, so it is never sent.
bool isOwnName(const QString& name) {
  if (!name.endsWith(kSuffix)) return false;
  const QStringView stem = QStringView(name).chopped(kSuffix.size());
  const qsizetype dash = stem.indexOf(QLatin1Char('-'));
  if (dash < 13 || dash > 19 || stem.size() - dash - 1 < 8 || stem.size() - dash - 1 > 10) return false;
  for (qsizetype i = 0; i < stem.size(); ++i) {
    if (i != dash && !(stem[i] >= QLatin1Char('0') && stem[i] <= QLatin1Char('9'))) return false;
  }
  return true;
}
}  // namespace

bool makeUserOnlyFolder(const QString& folder) {
  if (!QDir().mkpath(folder)) return false;
  return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void makeUserOnly(QFileDevice& file) { file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner); }

AnalyticsQueue::AnalyticsQueue(QString folder, int capacity) : folder_(std::move(folder)), capacity_(capacity) {
  load();
}

QString AnalyticsQueue::path(const QString& id) const { return folder_ + QLatin1Char('/') + id + kSuffix; }

void AnalyticsQueue::load() {
  QDir dir(folder_);
  if (!dir.exists()) return;
  // Files an earlier version left open to others are closed to them.
  folderMade_ = makeUserOnlyFolder(folder_);
  int unreadable = 0;
  int foreign = 0;
  // Each file is loaded under the name it will be deleted by. A file still
  // under its temporary name was never finished; any other name is not one
  // of our events. Both go.
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
    if (!isOwnName(name)) {
      if (!name.endsWith(kPartialSuffix)) ++foreign;
      dir.remove(name);
      continue;
    }
    QFile file(dir.filePath(name));
    const QByteArray json = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    if (!QJsonDocument::fromJson(json).isObject()) {
      dir.remove(name);
      ++unreadable;
      continue;
    }
    makeUserOnly(file);
    entries_.append({name.chopped(kSuffix.size()), json});
  }
  if (unreadable > 0) {
    qCWarning(lcAnalytics, "dropped %d unreadable queued events", unreadable);
  }
  if (foreign > 0) {
    qCWarning(lcAnalytics, "removed %d files that are not queued events", foreign);
  }
  while (entries_.size() > capacity_) {
    removeFile(entries_.takeFirst().id);
  }
}

QString AnalyticsQueue::nextId() {
  // Names sort in the order of capture: milliseconds, then a counter for
  // events of the same millisecond.
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  QString id;
  do {
    id = QStringLiteral("%1-%2").arg(now, 13, 10, QLatin1Char('0')).arg(counter_++, 8, 10, QLatin1Char('0'));
  } while (QFile::exists(path(id)));
  return id;
}

void AnalyticsQueue::append(const QByteArray& json) {
  if (entries_.size() >= capacity_) {
    if (!warnedFull_) {
      qCWarning(lcAnalytics, "event queue full (%d); dropping the oldest events", capacity_);
      warnedFull_ = true;
    }
    removeFile(entries_.takeFirst().id);
  }
  const QString id = nextId();
  entries_.append({id, json});

  // Without fsync: the kernel keeps what was written through a crash of the
  // process, and capture must stay cheap on the GUI thread.
  if (!folderMade_) folderMade_ = makeUserOnlyFolder(folder_);
  const QString partial = folder_ + QLatin1Char('/') + id + kPartialSuffix;
  QFile file(partial);
  const bool opened = file.open(QIODevice::WriteOnly);
  if (opened) makeUserOnly(file);
  const bool written = opened && file.write(json) == json.size();
  file.close();
  if (!written || !QFile::rename(partial, path(id))) {
    QFile::remove(partial);
    if (!warnedDisk_) {
      qCWarning(lcAnalytics, "cannot write queued events to %s; keeping them in memory", qUtf8Printable(folder_));
      warnedDisk_ = true;
    }
  }
}

QList<AnalyticsQueue::Entry> AnalyticsQueue::head(int count) const { return entries_.mid(0, count); }

void AnalyticsQueue::remove(const QList<Entry>& entries) {
  for (const Entry& entry : entries) {
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == entry.id; });
    if (it == entries_.end()) continue;
    entries_.erase(it);
    removeFile(entry.id);
  }
}

void AnalyticsQueue::removeFile(const QString& id) { QFile::remove(path(id)); }

}  // namespace dravin
