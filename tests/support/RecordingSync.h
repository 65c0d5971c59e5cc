#pragma once

#include "core/sync/SyncRequester.h"

namespace dravin::test {

// A sync requester that counts requests.
class RecordingSync : public SyncRequester {
 public:
  void sync() override { ++requests; }
  int requests = 0;
};

}  // namespace dravin::test
