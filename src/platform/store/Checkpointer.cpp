#include "platform/store/Checkpointer.h"

#include <sqlite3.h>

#include <chrono>

#include "platform/logging/Log.h"

namespace dravin::store {

bool Checkpointer::start(const QString& path, int thresholdPages, int boundPages, QString* error) {
  stop();
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  // The first read opens the log; a checkpoint on a connection that has not
  // read the file yet would not know it is in write-ahead mode. The wait is
  // for a writer of another process that holds the file for a moment.
  if (rc == SQLITE_OK) sqlite3_busy_timeout(db_, 2000);
  if (rc != SQLITE_OK || sqlite3_exec(db_, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
    if (error) *error = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return false;
  }
  threshold_ = thresholdPages;
  bound_ = boundPages;
  stopping_ = false;
  thread_ = std::thread([this] { run(); });
  return true;
}

void Checkpointer::stop() {
  if (thread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  if (db_ != nullptr) {
    // Not the file's last connection (the main one closes after it), so
    // closing copies nothing.
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

void Checkpointer::walGrew(int pages) {
  if (pages < threshold_) return;
  {
    std::lock_guard lock(mutex_);
    requested_ = true;
    // Past the bound the next save waits for the log to be copied whole.
    if (pages > bound_) restarting_ = true;
  }
  wake_.notify_one();
}

void Checkpointer::waitUntilIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return (!requested_ && !busy_) || !thread_.joinable() || stopping_; });
}

void Checkpointer::beforeWrite() {
  std::unique_lock lock(mutex_);
  if (!restarting_ || !thread_.joinable()) return;
  restarted_.wait_for(lock, std::chrono::milliseconds(kBoundWaitMs), [this] { return !restarting_ || stopping_; });
}

int Checkpointer::completed() const {
  std::lock_guard lock(mutex_);
  return completed_;
}

void Checkpointer::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return requested_ || stopping_; });
    if (stopping_) break;
    requested_ = false;
    busy_ = true;
    bool whole = restarting_;
    lock.unlock();
    int logPages = 0;
    int copied = 0;
    int rc = SQLITE_OK;
    if (!whole) {
      rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &copied);
      // Saves came faster than it could copy and the log passed its bound.
      whole = rc == SQLITE_OK && copied < logPages && logPages > bound_;
      if (whole) {
        std::lock_guard restartLock(mutex_);
        restarting_ = true;
      }
    }
    if (whole) {
      // The saves wait for this one (`beforeWrite`), and it for a save under way.
      sqlite3_busy_timeout(db_, kBoundWaitMs);
      rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logPages, &copied);
      sqlite3_busy_timeout(db_, 2000);
    }
    // Busy: another connection is checkpointing; the next commit asks again.
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
      qCWarning(lcApp, "store: checkpoint failed: %s", sqlite3_errmsg(db_));
    }
    lock.lock();
    if (whole) {
      restarting_ = false;
      restarted_.notify_all();
    }
    busy_ = false;
    ++completed_;
    if (!requested_) idle_.notify_all();
  }
  busy_ = false;
  restarting_ = false;
  restarted_.notify_all();
  idle_.notify_all();
}

}  // namespace dravin::store
