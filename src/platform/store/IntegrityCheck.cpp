#include "platform/store/IntegrityCheck.h"

#include <sqlite3.h>

#include "platform/store/Sqlite.h"

namespace dravin::store {

void IntegrityCheck::start(const QString& path, std::function<void()> finished) {
  cancel();
  std::lock_guard lock(mutex_);
  state_ = State::Running;
  problem_.clear();
  cancelled_ = false;
  finished_ = std::move(finished);
  thread_ = std::thread([this, path] { run(path); });
}

void IntegrityCheck::run(QString path) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  QString problem;
  bool passed = false;
  if (rc != SQLITE_OK) {
    problem = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
  } else {
    // A writer of the main connection holds the file for a moment at most.
    sqlite3_busy_timeout(db, 2000);
    bool go = false;
    {
      std::lock_guard lock(mutex_);
      go = !cancelled_;
      if (go) db_ = db;
    }
    if (go) passed = checkIntegrity(db, &problem);
    std::lock_guard lock(mutex_);
    db_ = nullptr;
  }
  sqlite3_close_v2(db);
  std::function<void()> finished;
  {
    std::lock_guard lock(mutex_);
    if (cancelled_) return;
    state_ = passed ? State::Passed : State::Failed;
    problem_ = problem;
    finished = finished_;
  }
  ended_.notify_all();
  if (finished) finished();
}

IntegrityCheck::State IntegrityCheck::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

QString IntegrityCheck::problem() const {
  std::lock_guard lock(mutex_);
  return problem_;
}

bool IntegrityCheck::wait(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return ended_.wait_for(lock, limit, [this] { return state_ != State::Running || cancelled_; });
}

void IntegrityCheck::cancel() {
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    if (db_ != nullptr) sqlite3_interrupt(db_);
  }
  ended_.notify_all();
  if (thread_.joinable()) thread_.join();
  std::lock_guard lock(mutex_);
  if (state_ == State::Running) state_ = State::Idle;
}

}  // namespace dravin::store
