/*
 * Builds the application's fixed palette from the shared colours and installs it together with the
 * Fusion style. The same table of roles is filled in for each colour group, and the disabled group
 * differs only in its text, highlight and highlighted text.
 */
#include "app/widgets/Appearance.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include <utility>

#include "app/widgets/Palette.h"

namespace dravin::Appearance {

QPalette palette() {
  const QColor page = Palette::page();
  const QColor ink = Palette::ink();
  const QColor muted = Palette::inkMuted();
  QPalette pal;
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const bool disabled = group == QPalette::Disabled;
    // Serves window, field and button text alike, so all three fade together when disabled.
    const QColor text = disabled ? Palette::unread() : ink;
    const std::pair<QPalette::ColorRole, QColor> roles[] = {
        {QPalette::Window, page},
        {QPalette::WindowText, text},
        {QPalette::Base, page},
        {QPalette::AlternateBase, Palette::fill()},
        {QPalette::ToolTipBase, ink},
        {QPalette::ToolTipText, page},
        {QPalette::PlaceholderText, muted},
        {QPalette::Text, text},
        {QPalette::Button, Palette::fill()},
        {QPalette::ButtonText, text},
        {QPalette::BrightText, page},
        {QPalette::Light, page},
        {QPalette::Midlight, Palette::hairline()},
        {QPalette::Mid, Palette::field()},
        {QPalette::Dark, Palette::track().darker(120)},
        {QPalette::Shadow, Palette::inkSoft()},
        {QPalette::Highlight, disabled ? Palette::field() : Palette::green()},
        {QPalette::HighlightedText, disabled ? muted : page},
        {QPalette::Link, Palette::blue()},
        {QPalette::LinkVisited, Palette::purple()},
    };
    for (const auto& [role, colour] : roles) pal.setColor(group, role, colour);
  }
  return pal;
}

void apply(QApplication& application) {
  // create() returns null when the style is not available; the current style then stays and the
  // palette is still applied. Setting the palette after the style makes this the palette that
  // remains.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
  application.setPalette(palette());
}

}  // namespace dravin::Appearance
