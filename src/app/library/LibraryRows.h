#pragma once

#include <Qt>

namespace dravin::LibraryRows {

// What a row of a library list is.
enum class RowKind { Heading, Revisit, Saved, Lookup };

// The data the list models give their rows.
enum Role {
  KindRole = Qt::UserRole + 1,  // RowKind, as an int
  TextRole,                     // the heading, or the row's first line
  DetailRole,                   // a saved item's or a revisit's second line
  SentenceRole,                 // bool: a saved sentence, which carries the kind chip
  TranslationRole,              // a lookup's translation, or an invalid value
  TimesRole,                    // "· 3×", or an invalid value
  SavedRole,                    // bool: the lookup's text is saved
  SourceRole,                   // the lookup's source as stored (JSON), or an invalid value
};

}  // namespace dravin::LibraryRows
