#pragma once

namespace dravin {

// Asks for a sync run and returns at once. The sync engine is the real
// requester; until it exists (and always without a configured backend) the
// application's requester is `NoSync`.
class SyncRequester {
 public:
  virtual ~SyncRequester() = default;
  virtual void sync() = 0;
};

// A requester whose requests do nothing.
class NoSync : public SyncRequester {
 public:
  void sync() override {}
};

}  // namespace dravin
