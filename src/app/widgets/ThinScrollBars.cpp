/*
 * Styles a scroll area's vertical bar through a style sheet on the bar itself and leaves the
 * horizontal one alone.
 */
#include "app/widgets/ThinScrollBars.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

#include "app/widgets/Palette.h"

namespace dravin {

void useThinScrollBars(QAbstractScrollArea* area) {
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The 10 px width less the 2 px right margin leaves a thumb of 8, which the radius of 4 rounds
  // fully. Colours are written in as text, so a changed palette needs another call.
  const QString sheet = QStringLiteral(
                            "QScrollBar:vertical { background: transparent; width: 10px; margin: 4px 2px 4px 0; }"
                            "QScrollBar::handle:vertical { background: %1; border-radius: 4px; min-height: 32px; }"
                            "QScrollBar::handle:vertical:hover { background: %2; }"
                            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                            "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
                            .arg(Palette::track().name(), Palette::unread().name());
  area->verticalScrollBar()->setStyleSheet(sheet);
}

}  // namespace dravin
