#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

struct sqlite3;

namespace dravin::store {

// SQLite's full check of a store file (`checkIntegrity`), run on a thread
// of its own over a read-only connection of its own, so that opening a
// large file does not wait for it to be read whole.
class IntegrityCheck {
 public:
  enum class State { Idle, Running, Passed, Failed };

  ~IntegrityCheck() { cancel(); }

  // Starts the check of `path`; `finished` is called on the checking thread
  // once the state is Passed or Failed (not after a cancel).
  void start(const QString& path, std::function<void()> finished);
  State state() const;
  // What the check found, when it failed.
  QString problem() const;
  // True once the check has ended within `limit`.
  bool wait(std::chrono::milliseconds limit);
  // Interrupts a check under way and ends the thread; the state stays as it was.
  void cancel();

 private:
  void run(QString path);

  mutable std::mutex mutex_;
  std::condition_variable ended_;
  std::thread thread_;
  sqlite3* db_ = nullptr;
  bool cancelled_ = false;
  State state_ = State::Idle;
  QString problem_;
  std::function<void()> finished_;
};

}  // namespace dravin::store
