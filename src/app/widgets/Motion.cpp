/*
 * Keeps one switch, Qt's UI_General effect, that tells whether the interface animates, and
 * supplies the curves widgets move with. The stored setting fills the switch first; the portal's
 * reply or change signal then overrides it, and from then on portalAnswered_ shuts the setting
 * out. Spring reads the switch at each moveTo and either runs or jumps, reporting through moved
 * both ways.
 */
#include "app/widgets/Motion.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <cmath>

#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"

namespace dravin {

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.gnome.desktop.interface");
const QString kKey = QStringLiteral("enable-animations");

// The portal wraps the value once more in the older Read call.
QVariant unwrap(QVariant value) {
  // Peels off as many layers as there are, so a value wrapped once or twice comes out the same.
  while (value.canConvert<QDBusVariant>() && value.metaType() == QMetaType::fromType<QDBusVariant>()) {
    value = value.value<QDBusVariant>().variant();
  }
  return value;
}

// The critically damped spring x(t) = 1 - (1 + wt) e^(-wt), with the
// animation's duration covering wt from 0 to kSpan, scaled to end at 1.
constexpr qreal kSpan = 10;
qreal springCurve(qreal progress) {
  const qreal wt = kSpan * progress;
  // At wt = 10 the bare curve reaches only 1 - 11e^(-10), about 0.9995; dividing by that makes
  // progress 1 give exactly 1.
  const qreal end = 1 - (1 + kSpan) * std::exp(-kSpan);
  return (1 - (1 + wt) * std::exp(-wt)) / end;
}

}  // namespace

Motion::Motion(Defaults& defaults, QObject* parent) : QObject(parent), defaults_(defaults) {
  setAnimates(!defaults_.value(DefaultsKeys::reduceMotion));
  connect(&defaults_, &Defaults::changed, this, [this](const QString& key) {
    if (key == DefaultsKeys::reduceMotion.name && !portalAnswered_) setAnimates(!defaults_.value(DefaultsKeys::reduceMotion));
  });
  readPortal();
}

bool Motion::animates() { return QApplication::isEffectEnabled(Qt::UI_General); }

void Motion::setAnimates(bool animates) { QApplication::setEffectEnabled(Qt::UI_General, animates); }

void Motion::readPortal() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  // Subscribing before the read leaves no gap in which a change could be missed.
  bus.connect(kPortal, kPortalPath, kSettings, QStringLiteral("SettingChanged"), this,
              SLOT(settingChanged(QString, QString, QDBusVariant)));
  QDBusMessage call = QDBusMessage::createMethodCall(kPortal, kPortalPath, kSettings, QStringLiteral("Read"));
  call << kNamespace << kKey;
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *w;
    if (reply.isError()) return;
    const QVariant value = unwrap(reply.value().variant());
    // An error or a value that is not a bool counts as no answer, so the setting stays in charge.
    if (value.metaType() != QMetaType::fromType<bool>()) return;
    portalAnswered_ = true;
    setAnimates(value.toBool());
  });
}

void Motion::settingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
  if (group != kNamespace || key != kKey) return;
  const QVariant v = unwrap(value.variant());
  if (v.metaType() != QMetaType::fromType<bool>()) return;
  portalAnswered_ = true;
  setAnimates(v.toBool());
}

Spring::Spring(qreal response, QObject* parent) : QVariantAnimation(parent) {
  // wt passes 2 pi after `response` seconds, and the animation runs on to kSpan: 0.2 gives 200 *
  // 10 / 6.283, or 318 ms.
  setDuration(qRound(response * 1000 * kSpan / (2 * M_PI)));
  QEasingCurve curve;
  curve.setCustomType(&springCurve);
  setEasingCurve(curve);
  connect(this, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    if (!started_) return;
    value_ = v.toReal();
    emit moved(value_);
  });
}

void Spring::moveTo(qreal target) {
  // Stopping first holds value_ still, so a reversal at 0.4 runs from 0.4 to 0, over the full
  // duration.
  stop();
  if (!Motion::animates()) {
    value_ = target;
    emit moved(value_);
    return;
  }
  started_ = true;
  setStartValue(value_);
  setEndValue(target);
  start();
}

QEasingCurve easeOut() { return QEasingCurve(QEasingCurve::OutQuad); }

}  // namespace dravin
