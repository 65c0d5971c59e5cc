/*
 * Keeps the tray glyph in step with the due signal: drawn once from the current value, then again
 * on every dueChanged.
 */
#include "app/shell/MenuBarLabel.h"

#include "app/shell/DueSource.h"
#include "app/shell/MenuBarGlyph.h"

namespace dravin {

MenuBarLabel::MenuBarLabel(DueSource& signal, Show show, QObject* parent) : QObject(parent), show_(std::move(show)) {
  connect(&signal, &DueSource::dueChanged, this, &MenuBarLabel::redraw);
  redraw(signal.due());
}

void MenuBarLabel::redraw(bool due) { show_(MenuBarGlyph::icon(due)); }

}  // namespace dravin
