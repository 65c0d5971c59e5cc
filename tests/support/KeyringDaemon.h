#pragma once

#include <QProcess>
#include <QByteArray>
#include <QString>

#include <optional>

#include "support/TempDir.h"

namespace dravin::test {

// A real Secret Service for a test: gnome-keyring-daemon on the session bus,
// its keyrings in a folder of its own, the login keyring created and
// unlocked with a test password. Stopping and starting again keeps the
// keyrings, as a new login would. Stopped when destroyed.
//
// Run it on a private session bus without service activation
// (tests/support/private-session-bus.conf): it refuses to start when a
// secret service already owns the bus name.
class KeyringDaemon {
 public:
  KeyringDaemon();
  ~KeyringDaemon();
  KeyringDaemon(const KeyringDaemon&) = delete;
  KeyringDaemon& operator=(const KeyringDaemon&) = delete;

  // Empty on success, otherwise why it did not start.
  QString start();
  void stop();
  // Locks the default collection; empty on success, otherwise the error.
  QString lockDefaultCollection();

  // The secret stored under QtKeychain's attributes, read with secret-tool
  // (a client independent of ours); absent when it finds none.
  std::optional<QByteArray> lookup(const QString& service, const QString& account) const;
  // How many items the store holds for them.
  int itemCount(const QString& service, const QString& account) const;

 private:
  TempDir dir_;
  QProcess process_;
};

}  // namespace dravin::test
