#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QAbstractScrollArea;

namespace dravin {

class Defaults;

// A developer hook for looking at long pages: with the setting
// "dravin-mac-scroll" set, a page's scroll area scrolls one second after
// each time it is shown, to the bottom for exactly "bottom" and to the top
// for any other text. Without the setting it does nothing.
class DebugScroll : public QObject {
  Q_OBJECT

 public:
  static constexpr int kDelayMs = 1000;

  // Attaches the hook to `area` (which owns it); reads the setting now.
  static DebugScroll* attach(QAbstractScrollArea* area, const Defaults& defaults);

  const std::optional<QString>& target() const { return target_; }
  // Scrolls as the setting says (what runs a second after the page shows).
  void scroll();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  DebugScroll(QAbstractScrollArea* area, std::optional<QString> target);

  QAbstractScrollArea* area_;
  std::optional<QString> target_;
};

}  // namespace dravin
