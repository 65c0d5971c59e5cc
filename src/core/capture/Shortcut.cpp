/*
 * Converts the capture shortcut to and from its stored JSON and settles which one is in force.
 * save() writes what current() later reads; a missing value, or one fromJson() rejects, falls back
 * to standard(). That one value is also what save() and phrase() compare against to recognise the
 * default.
 */
#include "core/capture/Shortcut.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "core/account/Analytics.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/keymonitor/KeyCodes.h"
#include "platform/keymonitor/KeyEvent.h"

namespace dravin {

namespace {


// A JSON number that is a whole number within [0, max].
std::optional<quint64> whole(const QJsonValue& v, double max) {
  if (!v.isDouble()) return std::nullopt;
  const double d = v.toDouble();
  // The range is tested first, since converting a negative or too large double to an integer is
  // undefined. Then 8.0 survives the round trip, while 8.5 becomes 8 and is refused.
  if (d < 0 || d > max || d != static_cast<double>(static_cast<quint64>(d))) return std::nullopt;
  return static_cast<quint64>(d);
}

}  // namespace

const Shortcut& Shortcut::standard() {
  // Comparison covers every field, so the same keys with another display text do not count as the
  // default.
  static const Shortcut shortcut{KeyCodes::keyC, Modifier::Ctrl, true, QStringLiteral("Ctrl+C Ctrl+C")};
  return shortcut;
}

Shortcut Shortcut::current(const Defaults& defaults) {
  const std::optional<QByteArray> stored = defaults.value(DefaultsKeys::shortcut);
  if (stored) {
    if (auto shortcut = fromJson(*stored)) return *shortcut;
  }
  return standard();
}

void Shortcut::save(const Shortcut& shortcut, Defaults& defaults, Analytics& analytics) {
  const bool isStandard = shortcut == standard();
  if (isStandard) {
    defaults.remove(DefaultsKeys::shortcut);
  } else {
    defaults.set(DefaultsKeys::shortcut, shortcut.toJson());
  }
  // Sent on every call, even for an unchanged shortcut, and tells only whether it is the default,
  // not which keys it has.
  analytics.capture(QStringLiteral("mac_shortcut_changed"), {{QStringLiteral("double_copy"), isStandard}});
}

QString Shortcut::phrase() const {
  if (*this == standard()) return QStringLiteral("press Ctrl+C twice");
  return QStringLiteral("press ") + display;
}

QByteArray Shortcut::toJson() const {
  QJsonObject o;
  o.insert(QStringLiteral("keyCode"), static_cast<double>(keyCode));
  o.insert(QStringLiteral("modifiers"), static_cast<double>(modifiers));
  o.insert(QStringLiteral("double"), twice);
  o.insert(QStringLiteral("display"), display);
  return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<Shortcut> Shortcut::fromJson(const QByteArray& json) {
  const QJsonDocument doc = QJsonDocument::fromJson(json);
  if (!doc.isObject()) return std::nullopt;
  const QJsonObject o = doc.object();
  // The bound is the largest quint16, so the cast below loses nothing.
  const auto keyCode = whole(o.value(QStringLiteral("keyCode")), 0xffff);
  // The bound is 2^53: up to there a double, which is how toJson() writes the flags, holds each
  // whole number exactly.
  const auto modifiers = whole(o.value(QStringLiteral("modifiers")), 9007199254740992.0);
  const QJsonValue twice = o.value(QStringLiteral("double"));
  const QJsonValue display = o.value(QStringLiteral("display"));
  // A missing key reads as undefined, which is neither number, bool nor string, so it fails here
  // just like a value of the wrong kind.
  if (!keyCode || !modifiers || !twice.isBool() || !display.isString()) return std::nullopt;
  return Shortcut{static_cast<quint16>(*keyCode), *modifiers, twice.toBool(), display.toString()};
}

}  // namespace dravin
