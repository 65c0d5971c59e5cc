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

 private:
  QString folder_;
  QString executable_;
};

}  // namespace dravin
