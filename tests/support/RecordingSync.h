#pragma once

#include "core/sync/SyncRequester.h"

namespace dravin::test {

// Installs itself as the sync requester for its lifetime and counts requests.
class RecordingSync : public SyncRequester {
 public:
  RecordingSync() { SyncRequester::setShared(this); }
  ~RecordingSync() override { SyncRequester::setShared(nullptr); }
  void sync() override { ++requests; }
  int requests = 0;
};

}  // namespace dravin::test
