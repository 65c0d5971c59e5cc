#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <mutex>

#include "platform/secrets/SecretItem.h"

class QObject;
class QThread;
namespace QKeychain {
class Job;
}

namespace dravin {

// The desktop's Secret Service as QtKeychain reaches it. QtKeychain's jobs
// are asynchronous and must all run on one thread with an event loop (its job
// queue is not thread-safe): this owns that thread, started at the first job
// and stopped when this goes, so the application makes one and hands it to
// every item. A caller on any thread, the GUI thread included, posts its job
// there and waits for the answer. Waiting on that private thread, rather than
// running the job on the GUI thread, means a caller on another thread never
// needs the GUI thread's loop: one that holds a lock the GUI thread is
// waiting for cannot deadlock with it. A job that has not answered after 30
// seconds (a store that hangs while being started, an unlock prompt nobody
// answers) reports Failed.
class SecretService {
 public:
  SecretService();
  ~SecretService();
  SecretService(const SecretService&) = delete;
  SecretService& operator=(const SecretService&) = delete;

  struct Answer {
    bool answered = false;
    int error = 0;  // a QKeychain::Error
    QByteArray data;
  };
  // Runs the job `makeJob` makes on the worker thread and waits for it.
  Answer run(std::function<QKeychain::Job*()> makeJob);

 private:
  // Starts the thread on first use; false once stopped or without an application.
  bool ensureRunning();
  void stop();

  std::mutex mutex_;
  QThread* thread_ = nullptr;
  QObject* context_ = nullptr;
  bool stopped_ = false;
  // The Secret Service's owner on the bus at the last job (worker thread only).
  QString lastOwner_;
};

// An item in the desktop's secret store, through QtKeychain (the
// Secret Service of gnome-keyring, KeePassXC or KWallet on Linux), reached
// through the application's `SecretService`.
//
// QtKeychain reports an item in a locked collection as not found; before a
// "not found" is believed, the Secret Service is asked whether it holds the
// item locked, so that a locked store is never mistaken for an empty one.
class SecretServiceItem : public SecretItem {
 public:
  SecretServiceItem(SecretService& service, QString account);

  SecretRead read() const override;

 protected:
  SecretStatus remove() override;
  SecretStatus add(const QByteArray& data) override;

 private:
  SecretService& service_;
};

}  // namespace dravin
