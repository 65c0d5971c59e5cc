#pragma once

#include <QHash>
#include <QString>

#include <optional>

#include "core/notebook/CEFRLevel.h"

namespace dravin {

// The English word-level list: the CEFR band of each headword. Read from a
// text file of one entry a line, "headword,level" or "headword,pos,level"
// (commas or tabs); the level is read on the full six-level scale (A1 counts
// as A2, C2 as C1), lines without a level (a header) are skipped, and a
// headword listed at several levels keeps the lowest. "a.m./A.M." lists two
// spellings of one headword.
class WordLevels {
 public:
  struct Entry {
    QString headword;
    CEFRLevel level;
    bool operator==(const Entry&) const = default;
  };

  WordLevels() = default;
  explicit WordLevels(const QString& text);
  // The list in a file; none with a one-line error when it cannot be read
  // or holds no entry.
  static std::optional<WordLevels> load(const QString& path, QString* error = nullptr);

  bool isEmpty() const { return levels_.isEmpty(); }
  qsizetype size() const { return levels_.size(); }

  // The headword a token of running text stands for, with its band: the
  // token itself lower-cased, else without a possessive or a regular
  // inflection ("cities" city, "stopped" stop, "making" make). None for a
  // word the list does not hold.
  std::optional<Entry> find(const QString& token) const;

 private:
  std::optional<Entry> exact(const QString& word) const;
  QHash<QString, CEFRLevel> levels_;
};

}  // namespace dravin
