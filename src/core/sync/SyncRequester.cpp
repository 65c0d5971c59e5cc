/*
 * Hands callers the requester last set, which it does not own, or one that does nothing when none
 * is set.
 */
#include "core/sync/SyncRequester.h"

namespace dravin {

namespace {

class NoSync : public SyncRequester {
 public:
  void sync() override {}
};

SyncRequester* gRequester = nullptr;

}  // namespace

SyncRequester& SyncRequester::shared() {
  static NoSync none;
  return gRequester != nullptr ? *gRequester : none;
}

void SyncRequester::setShared(SyncRequester* requester) { gRequester = requester; }

}  // namespace dravin
