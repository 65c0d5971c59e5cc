#pragma once

namespace dravin::store {

// A fault put into a container's saves from outside: asked once per save,
// just before the commit, whether this save fails. The shipping application
// injects none; the tests' fake (`FailingSaves`) fails the saves it is told to.
class SaveFault {
 public:
  virtual ~SaveFault() = default;
  virtual bool failsThisSave() = 0;
};

}  // namespace dravin::store
