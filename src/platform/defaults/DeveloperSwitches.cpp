#include "platform/defaults/DeveloperSwitches.h"

#include "BuildConfig.h"

namespace dravin {

bool DeveloperSwitches::builtIn() { return DRAVIN_DEVELOPER_SWITCHES != 0; }

DeveloperSwitches::DeveloperSwitches(const Defaults& defaults, QStringList arguments, bool enabled)
    : defaults_(defaults), arguments_(std::move(arguments)), enabled_(enabled) {}

std::optional<QString> DeveloperSwitches::argument(const QString& key) const {
  // The last pair of the key counts; a key without a value reads as absent.
  const QString flag = QLatin1Char('-') + key;
  std::optional<QString> value;
  for (qsizetype i = 1; i + 1 < arguments_.size(); ++i) {
    if (arguments_[i] == flag) value = arguments_[i + 1];
  }
  return value;
}

bool DeveloperSwitches::isSet(const QString& key) const {
  if (!enabled_) return false;
  return argument(key) || defaults_.typeOf(key).has_value();
}

std::optional<QString> DeveloperSwitches::text(const DefaultsKey<std::optional<QString>>& key) const {
  if (!enabled_) return std::nullopt;
  if (std::optional<QString> value = argument(key.name)) return value;
  return defaults_.value(key);
}

bool DeveloperSwitches::flag(const DefaultsKey<bool>& key) const {
  if (!enabled_) return key.fallback;
  if (const std::optional<QString> value = argument(key.name)) {
    const QString v = value->trimmed().toLower();
    if (v == QLatin1String("yes") || v == QLatin1String("true")) return true;
    bool isNumber = false;
    const double n = v.toDouble(&isNumber);
    return isNumber && n != 0;
  }
  if (const std::optional<bool> value = defaults_.stored(key)) return *value;
  if (const std::optional<double> n = number(key.name)) return *n != 0;
  return key.fallback;
}

double DeveloperSwitches::number(const DefaultsKey<double>& key) const {
  if (!enabled_) return key.fallback;
  return number(key.name).value_or(key.fallback);
}

std::optional<double> DeveloperSwitches::number(const QString& key) const {
  if (const std::optional<QString> value = argument(key)) {
    bool ok = false;
    const double n = value->trimmed().toDouble(&ok);
    return ok ? std::optional(n) : std::nullopt;
  }
  if (const std::optional<double> value = defaults_.real(key)) return *value;
  if (const std::optional<qint64> value = defaults_.integer(key)) return double(*value);
  return std::nullopt;
}

}  // namespace dravin
