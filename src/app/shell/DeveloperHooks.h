#pragma once

namespace dravin {

// Work the launch runs as its last step: the developer switches' hooks
// (`DebugLaunch`), which bring the application up in the state a switch
// asks for.
class DeveloperHooks {
 public:
  virtual ~DeveloperHooks() = default;
  virtual void run() = 0;
};

}  // namespace dravin
