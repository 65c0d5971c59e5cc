#pragma once

#include <QDBusVariant>
#include <QEasingCurve>
#include <QObject>
#include <QVariantAnimation>

namespace dravin {

class Defaults;

// Whether the look animates. The desktop decides through the settings
// portal (GNOME's "enable-animations"); where no portal answers, the
// application setting "dravin.reduceMotion" does. The answer goes into
// Qt's application-wide UI-effects switch, which every control reads.
// Made once by the application.
class Motion : public QObject {
  Q_OBJECT

 public:
  explicit Motion(Defaults& defaults, QObject* parent = nullptr);

  // Whether controls animate now.
  static bool animates();
  // Sets the switch itself (the portal's and the setting's answers go here).
  static void setAnimates(bool animates);

 private slots:
  void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

 private:
  void readPortal();

  Defaults& defaults_;
  bool portalAnswered_ = false;
};

// A critically damped spring that takes `response` seconds to settle
// (within about a percent), as a QVariantAnimation from its start value to
// its end value; without animations it jumps to the end at once.
class Spring : public QVariantAnimation {
  Q_OBJECT

 public:
  Spring(qreal response, QObject* parent = nullptr);

  // Moves towards `target` from wherever the value is now.
  void moveTo(qreal target);
  qreal value() const { return value_; }

 signals:
  void moved(qreal value);

 private:
  qreal value_ = 0;
  bool started_ = false;
};

// The ease-out curve of 0.2 s that the connectivity changes use.
QEasingCurve easeOut();

}  // namespace dravin
