#pragma once

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

namespace dravin::store {

// Copies the write-ahead log of a store file into the file itself on a
// thread of its own, with a connection of its own, so that no save on the
// GUI thread pays for copying and syncing a thousand pages.
//
// The main connection tells it the log's size after each commit
// (`walGrew`, which only signals); once the log holds `thresholdPages`
// pages it runs a passive checkpoint: one that never waits for a reader or
// a writer and takes no lock a writer waits on, so saves go on while it
// copies. Passive is also what SQLite's own automatic checkpoint does: a
// reader that stays open holds back the same pages either way, and the
// log starts over at the first write after a checkpoint has copied it all.
//
// In a burst of saves a passive checkpoint rarely copies it all (a commit
// comes first), so the log would grow without end: once it holds more than
// `boundPages`, a checkpoint that could not finish is followed by one that
// copies everything and cuts the log back to nothing. For that one the saves
// wait (`beforeWrite`, at most `kBoundWaitMs`), and it waits for a save
// under way as long.
class Checkpointer {
 public:
  // How long a checkpoint past the bound waits for a save under way.
  static constexpr int kBoundWaitMs = 1000;

  // Opens the second connection to `path`. False with the reason when it
  // cannot; the caller then keeps SQLite's own checkpoints.
  bool start(const QString& path, int thresholdPages, int boundPages, QString* error);
  // Waits for a checkpoint under way and ends the thread. The store's last
  // close copies what is left.
  void stop();
  ~Checkpointer() { stop(); }

  // After a commit that left `pages` pages in the log. Never blocks on a checkpoint.
  void walGrew(int pages);
  // Returns once no checkpoint is asked for or under way.
  void waitUntilIdle();
  // Checkpoints finished so far (each may have copied part of the log).
  int completed() const;
  // Before each write transaction of the main connection: waits while a
  // checkpoint past the bound copies the log (at most `kBoundWaitMs`).
  void beforeWrite();

 private:
  void run();

  sqlite3* db_ = nullptr;
  int threshold_ = 0;
  int bound_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  bool requested_ = false;
  bool busy_ = false;
  bool stopping_ = false;
  bool restarting_ = false;
  std::condition_variable restarted_;
  int completed_ = 0;
};

}  // namespace dravin::store
