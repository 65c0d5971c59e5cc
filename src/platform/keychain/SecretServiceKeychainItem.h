#pragma once

#include "platform/keychain/KeychainItem.h"

namespace dravin {

// A keychain item in the desktop's secret store, through QtKeychain (the
// Secret Service of gnome-keyring, KeePassXC or KWallet on Linux).
//
// QtKeychain's jobs are asynchronous and must all run on one thread with an
// event loop. Every item shares one worker thread of its own for them; a
// caller on any thread, the GUI thread included, posts its job there and
// waits for the answer. Waiting on that private thread, rather than running
// the job on the GUI thread, means a caller on another thread never needs the
// GUI thread's loop: one that holds a lock the GUI thread is waiting for
// cannot deadlock with it. A job that has not answered after 30 seconds (a
// store that hangs while being started, an unlock prompt nobody answers)
// reports Failed.
//
// QtKeychain reports an item in a locked collection as not found; before a
// "not found" is believed, the Secret Service is asked whether it holds the
// item locked, so that a locked store is never mistaken for an empty one.
class SecretServiceKeychainItem : public KeychainItem {
 public:
  explicit SecretServiceKeychainItem(QString account);

  KeychainRead read() const override;

 protected:
  KeychainStatus remove() override;
  KeychainStatus add(const QByteArray& data) override;
};

}  // namespace dravin
