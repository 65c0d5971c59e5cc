#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "platform/urlscheme/SchemeHandler.h"

namespace dravin {

// The scheme's handler as an XDG desktop entry of its own, hidden from the
// menus, with "MimeType=x-scheme-handler/<scheme>;" and the command
// `<executable> %u`, in the user's applications folder. After writing it
// the desktop's caches are brought up to date and the entry made the
// scheme's default with update-desktop-database and xdg-mime, where they are
// installed: each started without a shell, with a time limit, not waited for.
class XdgSchemeHandler : public QObject, public SchemeHandler {
  Q_OBJECT

 public:
  static constexpr const char* kEntryName = "dravin-sign-in.desktop";
  static constexpr int kCommandLimitMs = 10000;

  XdgSchemeHandler(QString folder, QString executable, QString scheme, QObject* parent = nullptr);

  // $XDG_DATA_HOME/applications.
  static QString defaultFolder();

  QString filePath() const;
  // The entry's text.
  QString entry() const;

  // Writes the entry when it is missing or differs, then registers it.
  void install() override;

 signals:
  // The registration commands ended (or there were none to run).
  void registered();

 private:
  void run(QStringList commands);

  QString folder_;
  QString executable_;
  QString scheme_;
};

}  // namespace dravin
