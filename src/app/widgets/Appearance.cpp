#include "app/widgets/Appearance.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include "app/widgets/Palette.h"

namespace dravin::Appearance {

QPalette palette() {
  const QColor page = Palette::page();
  const QColor ink = Palette::ink();
  const QColor muted = Palette::inkMuted();
  const QColor fill = Palette::fill();
  const QColor field = Palette::field();
  QPalette pal;
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const bool disabled = group == QPalette::Disabled;
    const QColor text = disabled ? Palette::unread() : ink;
    pal.setColor(group, QPalette::Window, page);
    pal.setColor(group, QPalette::WindowText, text);
    pal.setColor(group, QPalette::Base, page);
    pal.setColor(group, QPalette::AlternateBase, fill);
    pal.setColor(group, QPalette::ToolTipBase, ink);
    pal.setColor(group, QPalette::ToolTipText, page);
    pal.setColor(group, QPalette::PlaceholderText, muted);
    pal.setColor(group, QPalette::Text, text);
    pal.setColor(group, QPalette::Button, fill);
    pal.setColor(group, QPalette::ButtonText, text);
    pal.setColor(group, QPalette::BrightText, page);
    pal.setColor(group, QPalette::Light, page);
    pal.setColor(group, QPalette::Midlight, Palette::hairline());
    pal.setColor(group, QPalette::Mid, field);
    pal.setColor(group, QPalette::Dark, Palette::track().darker(120));
    pal.setColor(group, QPalette::Shadow, Palette::inkSoft());
    pal.setColor(group, QPalette::Highlight, disabled ? field : Palette::green());
    pal.setColor(group, QPalette::HighlightedText, disabled ? muted : page);
    pal.setColor(group, QPalette::Link, Palette::blue());
    pal.setColor(group, QPalette::LinkVisited, Palette::purple());
  }
  return pal;
}

void apply(QApplication& application) {
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
  application.setPalette(palette());
}

}  // namespace dravin::Appearance
