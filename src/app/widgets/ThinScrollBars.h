#pragma once

class QAbstractScrollArea;

namespace dravin {

// Gives a scroll area the look's scroll bar: a thin rounded thumb on no
// track, shown only when there is something to scroll, over any style.
void useThinScrollBars(QAbstractScrollArea* area);

}  // namespace dravin
