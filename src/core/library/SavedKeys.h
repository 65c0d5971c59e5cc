#pragma once

#include <QSet>
#include <QString>

#include "platform/store/Context.h"

namespace dravin {

// The lookup keys among `keys` that something saved answers to: a word's
// lemma or the text of one of its captures, or a saved sentence's key, each
// trimmed and lower-cased. Asked of the indexed key columns of words,
// captures and sentences, a few hundred keys a query, so the cost follows
// the keys asked about and never the size of the notebook.
QSet<QString> savedAmong(store::Context& context, const QSet<QString>& keys);

}  // namespace dravin
