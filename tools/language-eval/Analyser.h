#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace dravin::eval {

// One reading of a word by an Apertium morphological analyser: its lemma and
// its tags ("vblex", "past").
struct Reading {
  QString lemma;
  QStringList tags;
};

// Readings of words by an Apertium analyser (`lt-proc` over a compiled
// ".automorf.bin"), read once for a list of words. Words it does not know
// have no readings.
QHash<QString, QList<Reading>> analyse(const QString& automorf, const QStringList& words, QString* error);

// The words WordNet lists as they stand (lower case), by word class.
struct WordNetEntries {
  QSet<QString> tagged;       // as nouns, verbs or adverbs its sense-tagged corpus has met
  QSet<QString> nonAdjective;  // as nouns, verbs or adverbs
  QSet<QString> adjectives;
  QSet<QString> nouns;
};
WordNetEntries wordNetEntries(const QString& folder);

}  // namespace dravin::eval
