#pragma once

#include <QIcon>
#include <QObject>

#include <functional>

namespace dravin {

class DueSource;

// The tray item's picture: the glyph, lit while practice is due, redrawn
// whenever the practice-due signal changes.
class TrayLabel : public QObject {
  Q_OBJECT

 public:
  using Show = std::function<void(const QIcon&)>;

  // Shows the current picture at once.
  TrayLabel(DueSource& signal, Show show, QObject* parent = nullptr);

 private:
  void redraw(bool due);

  Show show_;
};

}  // namespace dravin
