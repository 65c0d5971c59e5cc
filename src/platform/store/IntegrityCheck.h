#pragma once

#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

struct sqlite3;

namespace dravin::store {

// SQLite's quick check of a store file on a read-only connection and a
// thread of their own, so that opening a large notebook does not read the
// whole file first. Whoever writes to the file waits for the outcome
// (`wait`): a damaged file is refused before anything is written to it.
class IntegrityCheck {
 public:
  enum class Outcome { Running, Passed, Failed };

  IntegrityCheck() = default;
  ~IntegrityCheck() { stop(); }
  IntegrityCheck(const IntegrityCheck&) = delete;
  IntegrityCheck& operator=(const IntegrityCheck&) = delete;

  // Starts checking `path`; `finished` is called on the check's thread
  // once the outcome is known (not when it is stopped).
  void start(const QString& path, std::function<void(Outcome)> finished);
  // The outcome, waiting for it at most `ms` milliseconds; with what was
  // found when the check failed.
  Outcome wait(int ms, QString* problem = nullptr);
  // Interrupts a check under way and ends the thread; the outcome stays
  // Running when it had none.
  void stop();
  // Stops and forgets the outcome: nothing to wait for.
  void reset();

 private:
  void run(QString path, std::function<void(Outcome)> finished);

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable done_;
  Outcome outcome_ = Outcome::Passed;  // nothing started: nothing to wait for
  QString problem_;
  sqlite3* db_ = nullptr;  // the check's connection while it runs
  bool stopping_ = false;
};

}  // namespace dravin::store
