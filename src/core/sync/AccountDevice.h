#pragma once

#include <QString>

namespace dravin {

class Defaults;

// This installation's identifier in the account's per-device rows (the word
// exposure tallies), which tells its own rows from those of the learner's
// other computers. Made on first use as an upper-case UUID and kept under
// "dravin.deviceID" for good: sign-out, another account and a wiped
// notebook leave it.
class AccountDevice {
 public:
  static QString id(Defaults& defaults);
};

}  // namespace dravin
