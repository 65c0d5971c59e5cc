#pragma once

namespace dravin {

// Asks for a sync run and returns at once. The sync engine is the real
// requester; until one is installed (and always without a configured
// backend) a request does nothing.
class SyncRequester {
 public:
  virtual ~SyncRequester() = default;
  virtual void sync() = 0;

  static SyncRequester& shared();
  // Installs the application's requester (nullptr restores the one that does nothing).
  static void setShared(SyncRequester* requester);
};

}  // namespace dravin
