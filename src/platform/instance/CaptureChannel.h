#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "platform/keymonitor/KeyMonitor.h"
#include "platform/keymonitor/ShortcutBinding.h"

namespace dravin {

class LineServer;

// The way a second start of Dravin hands a capture to the running one: a
// local socket in the user's runtime folder, open to this user alone. The
// desktop's keybinding runs `dravin --capture=<key>:<modifiers>`; that
// process sends the combination here and ends, and the running instance
// reports it as one press of it, which the key trigger takes as its custom
// shortcut. Small on purpose, so the application's single-instance
// handling can take it in as one of its messages.
class CaptureChannel : public QObject, public KeyMonitor {
  Q_OBJECT

 public:
  // `name`: the socket's file name in the runtime folder.
  explicit CaptureChannel(QString name = defaultName());
  ~CaptureChannel() override;

  static QString defaultName();
  // The socket's full path for a name.
  static QString socketPath(const QString& name);

  // Listens; false when another instance already does or the socket cannot be made.
  bool install(Handler handler) override;
  bool isInstalled() const override;

  // In the second process: hands `key` to the running instance. False when
  // none listens.
  static bool request(const BoundKey& key, const QString& name = defaultName());

 private:
  // One message: "capture <key> <modifiers>"; false refuses it.
  bool take(const QByteArray& line);

  QString name_;
  std::unique_ptr<LineServer> server_;
  Handler handler_;
};

}  // namespace dravin
