#include "app/shell/TrayLabel.h"

#include "app/shell/DueSource.h"
#include "app/shell/TrayGlyph.h"

namespace dravin {

TrayLabel::TrayLabel(DueSource& signal, Show show, QObject* parent) : QObject(parent), show_(std::move(show)) {
  connect(&signal, &DueSource::dueChanged, this, &TrayLabel::redraw);
  redraw(signal.due());
}

void TrayLabel::redraw(bool due) { show_(TrayGlyph::icon(due)); }

}  // namespace dravin
