/*
 * Finds which lookup keys already belong to something saved by sending them in batches to three
 * key queries and gathering the answers in one set. savedAmong fills a batch, addSaved runs the
 * word, capture and sentence queries on it, and insertTexts unpacks the returned column values.
 * The final intersection keeps the result a subset of the keys asked about.
 */
#include "core/library/SavedKeys.h"

#include <vector>

#include "core/notebook/Capture.h"
#include "core/notebook/SavedSentence.h"
#include "core/notebook/Word.h"
#include "core/text/TextKey.h"

namespace dravin {

namespace {

// Well below SQLite's limit on the parameters of one statement.
constexpr qsizetype kKeysPerQuery = 400;

void insertTexts(const std::vector<store::Value>& values, QSet<QString>& into, bool asKeys) {
  for (const store::Value& value : values) {
    if (const auto* text = std::get_if<QString>(&value)) into.insert(asKeys ? textKey(*text) : *text);
  }
}

// Only the key columns are read: no word, capture or sentence is made.
void addSaved(store::Context& context, const std::vector<store::Value>& values, QSet<QString>& saved) {
  using store::Op;
  // Words are matched by lemmaKey but read as lemma, so the text has to pass through textKey to
  // compare with the keys; the other two queries read the key column itself.
  insertTexts(context.values(store::Fetch<Word>().whereIn(&Word::lemmaKey, values), &Word::lemma), saved, true);
  insertTexts(context.values(store::Fetch<Capture>().whereIn(&Capture::rawKey, values).where(&Capture::word, Op::IsNotNull),
                             &Capture::rawKey),
              saved, false);
  insertTexts(context.values(store::Fetch<SavedSentence>().whereIn(&SavedSentence::key, values), &SavedSentence::key),
              saved, false);
}

}  // namespace

QSet<QString> savedAmong(store::Context& context, const QSet<QString>& keys) {
  QSet<QString> saved;
  std::vector<store::Value> values;
  values.reserve(size_t(std::min(keys.size(), kKeysPerQuery)));
  for (const QString& key : keys) {
    values.emplace_back(key);
    if (qsizetype(values.size()) == kKeysPerQuery) {
      addSaved(context, values, saved);
      values.clear();
    }
  }
  // The remainder: 900 keys run as batches of 400, 400 and 100.
  if (!values.empty()) addSaved(context, values, saved);
  return saved & keys;
}

}  // namespace dravin
