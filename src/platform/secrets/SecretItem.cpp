/*
 * Holds what is the same for every secret store: the status names for the log, and write, built
 * from the subclass's remove and add.
 */
#include "platform/secrets/SecretItem.h"

#include <array>
#include <utility>

namespace dravin {

namespace {

// The size is written out, so a new status needs a row and a larger count.
constexpr std::array<std::pair<SecretStatus, const char*>, 6> kStatusNames = {{
    {SecretStatus::Ok, "ok"},
    {SecretStatus::NotFound, "not-found"},
    {SecretStatus::Locked, "locked"},
    {SecretStatus::Denied, "denied"},
    {SecretStatus::NoService, "no-service"},
    {SecretStatus::Failed, "failed"},
}};

}  // namespace

const char* secretStatusName(SecretStatus status) {
  for (const auto& [value, name] : kStatusNames) {
    if (value == status) return name;
  }
  // Reached only by a value that has no row in the table.
  return "failed";
}

SecretStatus SecretItem::write(const QByteArray& data) {
  (void)remove();
  return add(data);
}

}  // namespace dravin
