/*
 * Checks a database's integrity on a worker thread with its own read-only connection. start()
 * launches run(), wait() blocks for the outcome up to a time limit, and stop() interrupts the
 * check and joins the thread. One mutex guards the state they share.
 */
#include "platform/store/IntegrityCheck.h"

#include <sqlite3.h>

#include <chrono>

#include "platform/store/Sqlite.h"

namespace dravin::store {

void IntegrityCheck::start(const QString& path, std::function<void(Outcome)> finished) {
  stop();
  {
    std::lock_guard lock(mutex_);
    outcome_ = Outcome::Running;
    problem_.clear();
    stopping_ = false;
  }
  thread_ = std::thread(&IntegrityCheck::run, this, path, std::move(finished));
}

void IntegrityCheck::run(QString path, std::function<void(Outcome)> finished) {
  Database db;
  QString problem;
  bool passed = false;
  if (db.open(path, &problem, Database::Access::ReadOnly)) {
    {
      std::lock_guard lock(mutex_);
      db_ = stopping_ ? nullptr : db.handle();
      // A stop() during the open found no handle to interrupt, so the flag is checked here.
      if (stopping_) return;
    }
    passed = db.integrityCheck(&problem);
    std::lock_guard lock(mutex_);
    // Cleared before the connection closes, so stop() can't interrupt a closed handle.
    db_ = nullptr;
    if (stopping_) return;  // interrupted: no outcome
  }
  db.close();
  const Outcome outcome = passed ? Outcome::Passed : Outcome::Failed;
  {
    std::lock_guard lock(mutex_);
    outcome_ = outcome;
    problem_ = problem;
  }
  done_.notify_all();
  // Runs on the worker, unlocked; calling stop() here would make the thread join itself.
  if (finished) finished(outcome);
}

IntegrityCheck::Outcome IntegrityCheck::wait(int ms, QString* problem) {
  std::unique_lock lock(mutex_);
  done_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return outcome_ != Outcome::Running; });
  if (problem != nullptr) *problem = problem_;
  return outcome_;
}

void IntegrityCheck::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Safe from any thread while the connection is open: the check ends at
    // its next step.
    if (db_ != nullptr) sqlite3_interrupt(db_);
  }
  // Joined without the lock, which run() needs to finish.
  if (thread_.joinable()) thread_.join();
}

void IntegrityCheck::reset() {
  stop();
  std::lock_guard lock(mutex_);
  outcome_ = Outcome::Passed;
  problem_.clear();
}

}  // namespace dravin::store
