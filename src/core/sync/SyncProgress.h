#pragma once

#include <QDateTime>
#include <QObject>

#include <optional>

namespace dravin {

// What the sync engine shows of itself: whether a run is going on or the
// last one failed, and when the last one succeeded. The engine sets it; the
// settings' sync line follows it. Until the engine exists nothing sets it:
// idle, never synced.
class SyncProgress : public QObject {
  Q_OBJECT

 public:
  enum class Status { Idle, Syncing, Failed };

  using QObject::QObject;

  Status status() const { return status_; }
  const std::optional<QDateTime>& lastSyncedAt() const { return lastSyncedAt_; }

  void setStatus(Status status) {
    if (status_ == status) return;
    status_ = status;
    emit changed();
  }
  void setLastSyncedAt(std::optional<QDateTime> at) {
    if (lastSyncedAt_ == at) return;
    lastSyncedAt_ = std::move(at);
    emit changed();
  }

 signals:
  void changed();

 private:
  Status status_ = Status::Idle;
  std::optional<QDateTime> lastSyncedAt_;
};

}  // namespace dravin
