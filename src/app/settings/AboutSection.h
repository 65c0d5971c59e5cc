#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace dravin {

// The settings window's version and privacy rows: "Version" with the
// version and a "Check for Updates…" button, "Privacy" with a link to the
// privacy policy.
class AboutSection : public QWidget {
  Q_OBJECT

 public:

  AboutSection(QString version, std::function<void()> checkForUpdates, QWidget* parent = nullptr);

  // The short version, a blank and the build in parentheses; "?" stands for
  // a value that is missing.
  static QString versionText(const std::optional<QString>& shortVersion, const std::optional<QString>& build);
};

}  // namespace dravin
