#pragma once

#include "platform/store/SaveFault.h"

namespace dravin::store {

// Fails the next `count` saves of the container it is given to, each just
// before it would commit; later saves go through.
class FailingSaves : public SaveFault {
 public:
  void failNext(int count) { remaining_ = count; }
  bool failsThisSave() override {
    if (remaining_ <= 0) return false;
    --remaining_;
    return true;
  }

 private:
  int remaining_ = 0;
};

}  // namespace dravin::store
