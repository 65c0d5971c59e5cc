/*
 * Names keychain statuses through a table and builds replacing an item from the subclass's
 * `remove` and `add`.
 */
#include "platform/keychain/KeychainItem.h"

#include <array>
#include <utility>

namespace dravin {

namespace {

constexpr std::array<std::pair<KeychainStatus, const char*>, 6> kStatusNames = {{
    {KeychainStatus::Ok, "ok"},
    {KeychainStatus::NotFound, "not-found"},
    {KeychainStatus::Locked, "locked"},
    {KeychainStatus::Denied, "denied"},
    {KeychainStatus::NoService, "no-service"},
    {KeychainStatus::Failed, "failed"},
}};

}  // namespace

const char* keychainStatusName(KeychainStatus status) {
  for (const auto& [value, name] : kStatusNames) {
    if (value == status) return name;
  }
  return "failed";
}

// The removal's result is ignored, since having nothing to remove is normal; the status returned
// is that of `add`.
KeychainStatus KeychainItem::write(const QByteArray& data) {
  (void)remove();
  return add(data);
}

}  // namespace dravin
