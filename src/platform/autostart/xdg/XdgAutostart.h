#pragma once

#include "platform/autostart/Autostart.h"

namespace dravin {

// The autostart entry as an XDG one, "dravin.desktop" in the
// desktop's autostart folder. The learner switches it off by removing the
// file or, in the desktop's settings, by marking it hidden or disabled.
class XdgAutostart : public Autostart {
 public:
  XdgAutostart(QString folder, QString executable);

  // $XDG_CONFIG_HOME/autostart.
  static QString defaultFolder();

  QString filePath() const;
  bool isEnabled() const override;
  bool enable(QString* error) override;
  // Marks the entry hidden, which also hides an entry of the same name that
  // the system's autostart folder may hold.
  bool disable(QString* error) override;

 private:
  bool write(bool hidden, QString* error);

  QString folder_;
  QString executable_;
};

}  // namespace dravin
