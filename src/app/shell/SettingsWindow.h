#pragma once

#include <QWidget>

namespace dravin {

class AboutSection;

// The settings window. Its account, language and shortcut sections come
// with those features; the about section is always there.
class SettingsWindow : public QWidget {
  Q_OBJECT

 public:
  // Takes ownership of the section.
  explicit SettingsWindow(AboutSection* about, QWidget* parent = nullptr);

 signals:
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace dravin
