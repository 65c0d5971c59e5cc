#pragma once

#include <QObject>
#include <QString>

namespace dravin {

// The one object a player page reaches over its web channel: the page reads
// its settings (`config`, JSON text) from it, posts its messages to it and
// hears its commands. The channel lives in a script world of its own, so
// neither the page's scripts nor the embedded player can reach it; only our
// bridge script in that world talks to it.
class PlayerBridge : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString config READ config CONSTANT)

 public:
  explicit PlayerBridge(QString config, QObject* parent = nullptr) : QObject(parent), config_(std::move(config)) {}

  QString config() const { return config_; }

  // A message of the page ("ready", "error", "ended", "at:12.5"); longer
  // texts are none of the page's messages and are dropped.
  Q_INVOKABLE void post(const QString& message);

 signals:
  // Commands to the page.
  void play(double from, double to, double rate);
  void stop();
  // What the page posted.
  void posted(const QString& message);

 private:
  QString config_;
};

}  // namespace dravin
