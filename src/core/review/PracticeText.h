#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/notebook/StoredSection.h"
#include "core/text/JoinedSentences.h"

namespace dravin {

class StoredReading;
class Word;

// The class of a saved text for practice: a single word, a phrase or a
// sentence. Only the ASCII space separates words here, so a text of a
// language written without spaces is a word however long it is.
enum class TextKind { Word, Phrase, Sentence };

// Trims spaces and tabs (not line breaks) at both ends; no space left makes
// a word; a final ".", "?" or "!" makes a sentence; otherwise fewer than
// eight space-separated pieces make a phrase and more a sentence.
TextKind textKind(const QString& text);

// Where practice says a word came from: its newest capture's topic, else
// "Your notebook".
QString practiceSource(const Word& word);
// The newest capture sentence, else the dictionary example, else "".
QString practiceSentence(const Word& word);
// The word's short gloss: the line of its first sense, else its meaning, else "".
QString practiceDetail(const Word& word);

// The sections of a reading read so far: all when finished, else the first
// max(sectionIndex, 1), at most all.
QList<StoredSection> sectionsRead(const StoredReading& reading);

}  // namespace dravin
