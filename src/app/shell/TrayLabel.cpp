/*
 * Keeps the last due state and redraws through the show callback when that state or the colour
 * scheme changes. The scheme is asked afresh at each redraw, so only the due state is cached.
 */
#include "app/shell/TrayLabel.h"

#include "app/shell/DueSource.h"
#include "app/shell/TrayGlyph.h"
#include "platform/colorscheme/ColorScheme.h"

namespace dravin {

TrayLabel::TrayLabel(DueSource& signal, ColorSchemeSource& scheme, QColor desktopText, Show show, QObject* parent)
    : QObject(parent), scheme_(scheme), due_(signal.due()), desktopText_(desktopText), show_(std::move(show)) {
  connect(&signal, &DueSource::dueChanged, this, [this](bool due) {
    due_ = due;
    redraw();
  });
  connect(&scheme, &ColorSchemeSource::changed, this, &TrayLabel::redraw);
  redraw();
}

void TrayLabel::redraw() { show_(TrayGlyph::icon(due_, TrayGlyph::ink(scheme_.scheme(), desktopText_))); }

}  // namespace dravin
