/*
 * Lists the columns of a written sentence for the store and constructs its records. The single
 * link is the to-one relationship to the word, which is described apart from the plain fields and
 * is not a constructor argument.
 */
#include "core/notebook/WrittenSentence.h"

#include "core/notebook/Word.h"

namespace dravin {

void WrittenSentence::describe(store::Entity<WrittenSentence>& e) {
  // The chain follows the declaration order of the members; a new stored field needs an entry here
  // as well as a member.
  e.field("writtenAt", &WrittenSentence::writtenAt)
      .field("original", &WrittenSentence::original)
      .field("corrected", &WrittenSentence::corrected)
      .field("verdict", &WrittenSentence::verdict)
      .field("usesWord", &WrittenSentence::usesWord)
      .field("comment", &WrittenSentence::comment)
      .field("wasTyped", &WrittenSentence::wasTyped)
      .field("sourceLanguage", &WrittenSentence::sourceLanguage)
      .field("targetLanguage", &WrittenSentence::targetLanguage)
      .field("syncID", &WrittenSentence::syncID)
      .field("syncedFingerprint", &WrittenSentence::syncedFingerprint)
      .toOne("word", &WrittenSentence::word);
}

WrittenSentence::WrittenSentence() = default;

// In each initialiser the name in parentheses is the parameter, not the member. The given
// writtenAt replaces the default of the current time.
WrittenSentence::WrittenSentence(const QString& original, const QString& corrected, const QString& verdict,
                                 bool usesWord, const QString& comment, bool wasTyped, const QString& sourceLanguage,
                                 const QString& targetLanguage, const QDateTime& writtenAt)
    : writtenAt(writtenAt),
      original(original),
      corrected(corrected),
      verdict(verdict),
      usesWord(usesWord),
      comment(comment),
      wasTyped(wasTyped),
      sourceLanguage(sourceLanguage),
      targetLanguage(targetLanguage) {}

}  // namespace dravin
