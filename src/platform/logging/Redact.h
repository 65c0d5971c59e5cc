#pragma once

#include <QString>

namespace dravin {

// A text for the log with the query and fragment of every address in it
// removed: addresses of the hosted backend and of sign-in carry codes,
// tokens, account identifiers and the learner's words there, and transfer
// errors quote the whole address.
QString withoutQueries(const QString& text);

}  // namespace dravin
