/*
 * A fired shortcut becomes one delayed capture, which checks sign-in first, then reads the
 * selection, and ends in either the card action or ignored().
 */
#include "app/shell/CaptureToCard.h"

#include <QPointer>
#include <QTimer>

#include "core/capture/SourceReader.h"
#include "core/language/CapturedText.h"
#include "platform/logging/Log.h"

namespace dravin {

CaptureToCard::CaptureToCard(SourceReader& reader, Actions actions, QObject* parent)
    : QObject(parent), reader_(reader), actions_(std::move(actions)) {}

void CaptureToCard::lookUpSelection(bool copied, std::optional<quint32> pairStart) {
  // The shortcut fires at the last key's press; the application's own copy
  // lands a moment later.
  QTimer::singleShot(kDelay, this, [this, copied, pairStart] { capture(copied, pairStart); });
}

QCoro::Task<> CaptureToCard::capture(bool copied, std::optional<quint32> pairStart) {
  QPointer<CaptureToCard> self(this);
  if (actions_.needsSignIn && actions_.needsSignIn()) {
    if (actions_.openMainWindow) actions_.openMainWindow();
    emit ignored();
    co_return;
  }
  // With copied true the reader gets false and the pairStart time; with copied false it gets true,
  // and a pairStart passed in is dropped.
  const std::optional<Selection> selection =
      co_await reader_.read(!copied, std::nullopt, copied ? pairStart : std::nullopt);
  // The object may be destroyed while the read is suspended, so no member is touched on resuming
  // until this check.
  if (!self) co_return;
  if (!selection) {
    emit ignored();
    co_return;
  }
  if (CapturedText::looksLikeLink(selection->text)) {
    qCInfo(lcApp, "selection is a link, ignored");
    emit ignored();
    co_return;
  }
  if (actions_.showCard) actions_.showCard(*selection);
}

}  // namespace dravin
