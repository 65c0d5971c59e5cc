/*
 * Lists the palette's colours by name and gives widgets their text colour. The table holds
 * function pointers, so a colour is made when its entry is called.
 */
#include "app/widgets/Palette.h"

#include <QWidget>

namespace dravin {

const std::array<Palette::Named, 25>& Palette::all() {
  // A list shorter than 25 would still compile and end in null pointers, so the count changes
  // together with the entries, here and in the header.
  static constexpr std::array<Named, 25> kAll = {{
      {"page", &Palette::page},           {"ink", &Palette::ink},
      {"inkSoft", &Palette::inkSoft},     {"inkMuted", &Palette::inkMuted},
      {"fill", &Palette::fill},           {"hairline", &Palette::hairline},
      {"field", &Palette::field},         {"track", &Palette::track},
      {"green", &Palette::green},         {"greenTint", &Palette::greenTint},
      {"done", &Palette::done},           {"progress", &Palette::progress},
      {"forest", &Palette::forest},       {"forestDeep", &Palette::forestDeep},
      {"purple", &Palette::purple},       {"purpleTint", &Palette::purpleTint},
      {"blue", &Palette::blue},           {"blueTint", &Palette::blueTint},
      {"red", &Palette::red},             {"flameOuter", &Palette::flameOuter},
      {"flameInner", &Palette::flameInner}, {"amberPaper", &Palette::amberPaper},
      {"cream", &Palette::cream},         {"body", &Palette::body},
      {"unread", &Palette::unread},
  }};
  return kAll;
}

void setTextColour(QWidget* widget, const QColor& colour) {
  QPalette pal = widget->palette();
  // Without a colour group this sets active, inactive and disabled alike, so a disabled label
  // keeps the colour.
  pal.setColor(QPalette::WindowText, colour);
  widget->setPalette(pal);
}

}  // namespace dravin
