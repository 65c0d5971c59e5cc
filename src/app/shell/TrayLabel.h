#pragma once

#include <QColor>
#include <QIcon>
#include <QObject>

#include <functional>

namespace dravin {

class ColorSchemeSource;
class DueSource;

// The tray item's picture: the glyph, lit while practice is due, in the
// ink of the desktop's colour scheme (or of the desktop palette's window
// text, `desktopText`, where the scheme says nothing); redrawn whenever
// the practice-due signal or the scheme changes.
class TrayLabel : public QObject {
  Q_OBJECT

 public:
  using Show = std::function<void(const QIcon&)>;

  // Shows the current picture at once.
  TrayLabel(DueSource& signal, ColorSchemeSource& scheme, QColor desktopText, Show show, QObject* parent = nullptr);

 private:
  void redraw();

  ColorSchemeSource& scheme_;
  bool due_;
  QColor desktopText_;
  Show show_;
};

}  // namespace dravin
