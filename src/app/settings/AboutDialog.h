#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>

#include <optional>

namespace dravin {

// "About Dravin" from the Help menu: the application's icon and name, its
// version and build, its licence, and the privacy policy's link when the
// build names one. Escape, Ctrl+W and Close end it.
class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AboutDialog(const QString& version, QWidget* parent = nullptr);
  static constexpr int kWidth = 360;

  // The licence the application is distributed under, as the dialog says it.
  static QString licenceText();
  // The build's privacy page ("DravinPrivacyURL"): only an https address
  // is ever shown as a link.
  static std::optional<QUrl> privacyPage();
};

}  // namespace dravin
